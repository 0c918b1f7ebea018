// The JFIF colours of DIB pictures: each pixel's luma, each block's chroma from the mean of its
// pixels, bottom-up rows, odd sides and 32-bit pixels.
#include "JpegYuvFromDib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

struct Rgb {
    int r, g, b;
};

double Y(const Rgb& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}
double Cb(const Rgb& c)
{
    return 128 - 0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b;
}
double Cr(const Rgb& c)
{
    return 128 + 0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b;
}

// A picture given top row first, stored as a bottom-up DIB with padded rows, and its conversion.
struct Converted {
    int width, height;
    std::vector<std::uint8_t> planes[3];
    int pitch[3];

    Converted(const std::vector<std::vector<Rgb>>& picture, int bytesPerPixel, ChromaSampling sampling)
        : width(static_cast<int>(picture[0].size())), height(static_cast<int>(picture.size()))
    {
        const int stride = ((width * bytesPerPixel + 3) / 4) * 4;
        std::vector<std::uint8_t> dib(static_cast<std::size_t>(stride * height), 0xEE);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p =
                    &dib[static_cast<std::size_t>((height - 1 - y) * stride + x * bytesPerPixel)];
                p[0] = static_cast<std::uint8_t>(picture[y][x].b);
                p[1] = static_cast<std::uint8_t>(picture[y][x].g);
                p[2] = static_cast<std::uint8_t>(picture[y][x].r);
            }
        const int cw = sampling == ChromaSampling::k444 ? width : (width + 1) / 2;
        const int ch = sampling == ChromaSampling::k420 ? (height + 1) / 2 : height;
        pitch[0] = width + 5;
        pitch[1] = pitch[2] = cw + 3;
        planes[0].assign(static_cast<std::size_t>(pitch[0] * height), 0);
        planes[1].assign(static_cast<std::size_t>(pitch[1] * ch), 0);
        planes[2].assign(static_cast<std::size_t>(pitch[2] * ch), 0);
        const JpegYuvPlanes out{{planes[0].data(), planes[1].data(), planes[2].data()},
                                {pitch[0], pitch[1], pitch[2]}};
        JpegYuvFromDib(dib.data() + static_cast<std::ptrdiff_t>(stride) * (height - 1), -stride,
                       bytesPerPixel, width, height, sampling, out);
    }
    int At(int plane, int x, int y) const
    {
        return planes[plane][static_cast<std::size_t>(pitch[plane] * y + x)];
    }
};

TEST(JpegYuvFromDib, SolidColoursHaveTheJfifValuesInEverySampling)
{
    const Rgb colours[] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                           {0, 0, 255}, {128, 128, 128}, {255, 255, 0}, {12, 200, 77}};
    for (ChromaSampling sampling : {ChromaSampling::k420, ChromaSampling::k422, ChromaSampling::k444})
        for (int bpp : {3, 4})
            for (const Rgb& c : colours) {
                const Converted out(std::vector<std::vector<Rgb>>(3, std::vector<Rgb>(5, c)), bpp, sampling);
                EXPECT_NEAR(out.At(0, 4, 2), Y(c), 0.51) << c.r << "," << c.g << "," << c.b;
                EXPECT_NEAR(out.At(1, 0, 0), std::min(255.0, Cb(c)), 0.51) << c.r << "," << c.g << "," << c.b;
                EXPECT_NEAR(out.At(2, 0, 0), std::min(255.0, Cr(c)), 0.51) << c.r << "," << c.g << "," << c.b;
            }
}

// Chroma of a block is that of the mean colour of its pixels; a block cut by an odd side takes the
// last column or row twice.
TEST(JpegYuvFromDib, BlocksTakeTheMeanOfTheirPixelsTopRowFirst)
{
    const Rgb a{255, 0, 0}, b{0, 0, 255}, c{0, 255, 0}, d{255, 255, 255}, e{40, 80, 120};
    const std::vector<std::vector<Rgb>> picture = {{a, b, c}, {d, e, a}, {b, b, d}};
    const auto mean = [](const std::vector<Rgb>& pixels) {
        double r = 0, g = 0, bl = 0;
        for (const Rgb& p : pixels) {
            r += p.r;
            g += p.g;
            bl += p.b;
        }
        const double n = static_cast<double>(pixels.size());
        return std::pair{128 - 0.168736 * r / n - 0.331264 * g / n + 0.5 * bl / n,
                         128 + 0.5 * r / n - 0.418688 * g / n - 0.081312 * bl / n};
    };
    struct Case {
        const char* name;
        ChromaSampling sampling;
        int x, y;
        std::vector<Rgb> pixels;
    };
    const Case cases[] = {
        {"4:2:0 top left", ChromaSampling::k420, 0, 0, {a, b, d, e}},
        {"4:2:0 cut on the right", ChromaSampling::k420, 1, 0, {c, c, a, a}},
        {"4:2:0 cut below", ChromaSampling::k420, 0, 1, {b, b, b, b}},
        {"4:2:0 cut on both", ChromaSampling::k420, 1, 1, {d, d, d, d}},
        {"4:2:2 second row", ChromaSampling::k422, 0, 1, {d, e}},
        {"4:4:4 middle", ChromaSampling::k444, 1, 1, {e}},
    };
    for (const Case& k : cases) {
        const Converted out(picture, 3, k.sampling);
        const auto [cb, cr] = mean(k.pixels);
        EXPECT_NEAR(out.At(1, k.x, k.y), cb, 0.51) << k.name;
        EXPECT_NEAR(out.At(2, k.x, k.y), cr, 0.51) << k.name;
    }
    const Converted out(picture, 3, ChromaSampling::k420);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_NEAR(out.At(0, x, y), Y(picture[y][x]), 0.51) << x << "," << y;
}

} // namespace
