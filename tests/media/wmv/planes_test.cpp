// A writer that takes 4:2:0 planes: pictures given as planes with padded rows and pictures given as
// DIBs (converted by the writer) decode to the same colours, Cb and Cr in their places.
#include "Dib.h"
#include "ErrorNumbers.h"
#include "Probe.h"
#include "WmvTestMedia.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kWidth = 640; // the size of the profile's pictures: nothing is scaled
constexpr int kHeight = 480;

struct Colour {
    BYTE y, cb, cr; // video range BT.601
    BYTE b, g, r;   // the same colour as a DIB holds it
};
constexpr Colour kRed{81, 90, 240, 0, 0, 255};
constexpr Colour kGreen{145, 54, 34, 0, 255, 0};

// Red left half, green right half, each plane with rows longer than the picture.
struct PaddedPlanes {
    static constexpr int kPad = 24;
    std::vector<BYTE> y, cb, cr;
    int pitches[3] = {kWidth + kPad, kWidth / 2 + kPad, kWidth / 2 + kPad};

    PaddedPlanes()
    {
        Fill(y, pitches[0], kWidth, kHeight, kRed.y, kGreen.y);
        Fill(cb, pitches[1], kWidth / 2, kHeight / 2, kRed.cb, kGreen.cb);
        Fill(cr, pitches[2], kWidth / 2, kHeight / 2, kRed.cr, kGreen.cr);
    }
    static void Fill(std::vector<BYTE>& plane, int pitch, int width, int height, BYTE left, BYTE right)
    {
        plane.assign(static_cast<std::size_t>(pitch) * height, 0xEE); // the padding is never read
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                plane[static_cast<std::size_t>(row) * pitch + x] = x < width / 2 ? left : right;
    }
};

std::vector<BYTE> SplitDib()
{
    const int stride = ((kWidth * 3) + 3) & ~3;
    std::vector<BYTE> dib(static_cast<std::size_t>(stride) * kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) {
            const Colour& c = x < kWidth / 2 ? kRed : kGreen;
            BYTE* p = &dib[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x) * 3];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    return dib;
}

// Mean of a plane's block [x0, x1) x [y0, y1).
double Mean(const BYTE* plane, int pitch, int x0, int x1, int y0, int y1)
{
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += plane[y * pitch + x];
    return sum / ((x1 - x0) * (y1 - y0));
}

} // namespace

TEST(WmvPlanes, PlanesAndConvertedDibsDecodeToTheSameColours)
{
    TempDir dir;
    const std::string path = dir.Path("planes.wmv");
    CEncWMVWMA enc;
    ASSERT_EQ(enc.LoadSystemProfile(1, -1, 13, -1), 0); // "17. 640x480 (1M)", wmv1
    const BITMAPINFOHEADER bih = MakeDibHeader(kWidth, kHeight);
    enc.TakePlanes();
    ASSERT_EQ(enc.Open(Wide(path).c_str(), &bih, kRate2997, 48000, 2, 16), 0);
    const PaddedPlanes planes;
    const BYTE* const data[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
    const std::vector<BYTE> dib = SplitDib();
    constexpr int kFrames = 8;
    for (int f = 0; f < kFrames; ++f)
        ASSERT_EQ(f % 2 ? enc.WriteFrame(dib.data()) : enc.WriteFramePlanes(data, planes.pitches), 0) << f;
    ASSERT_EQ(enc.Close(), 0);
    EXPECT_FALSE(enc.TakesPlanes()) << "Close ends the planes";

    std::FILE* pipe = ::popen(
        ("ffmpeg -v error -nostdin -i '" + path + "' -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -")
            .c_str(),
        "r");
    ASSERT_NE(pipe, nullptr);
    const std::size_t lumaBytes = static_cast<std::size_t>(kWidth) * kHeight;
    std::vector<BYTE> picture(lumaBytes * 3 / 2);
    int decoded = 0;
    while (std::fread(picture.data(), 1, picture.size(), pipe) == picture.size()) {
        const BYTE* y = picture.data();
        const BYTE* cb = y + lumaBytes;
        const BYTE* cr = cb + lumaBytes / 4;
        // Blocks clear of the edge between the halves, where the codec blurs.
        const int w = kWidth / 2;
        const int h = kHeight / 2;
        for (const bool left : {true, false}) {
            const Colour& c = left ? kRed : kGreen;
            const int x0 = left ? 32 : kWidth / 2 + 32;
            SCOPED_TRACE(::testing::Message() << "picture " << decoded << (left ? " left" : " right"));
            EXPECT_NEAR(Mean(y, kWidth, x0, x0 + 256, 32, kHeight - 32), c.y, 3);
            EXPECT_NEAR(Mean(cb, w, x0 / 2, x0 / 2 + 128, 16, h - 16), c.cb, 3);
            EXPECT_NEAR(Mean(cr, w, x0 / 2, x0 / 2 + 128, 16, h - 16), c.cr, 3);
        }
        ++decoded;
    }
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(decoded, kFrames);
}

TEST(WmvPlanes, AWriterThatTakesDibsRefusesPlanes)
{
    TempDir dir;
    CEncWMVWMA enc;
    ASSERT_EQ(enc.LoadSystemProfile(1, -1, 13, -1), 0);
    const BITMAPINFOHEADER bih = MakeDibHeader(kWidth, kHeight);
    ASSERT_EQ(enc.Open(Wide(dir.Path("dibs.wmv")).c_str(), &bih, kRate2997, 48000, 2, 16), 0);
    const PaddedPlanes planes;
    const BYTE* const data[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
    EXPECT_EQ(enc.WriteFramePlanes(data, planes.pitches), kErrWmvVideoWrite);
    EXPECT_EQ(enc.Close(), 0);
}
