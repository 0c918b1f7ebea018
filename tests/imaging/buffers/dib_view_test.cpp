// Picture buffers where they meet libswscale: a padded top-down picture takes every write of a
// bicubic YUV to BGR conversion inside its rows and its tail (a canary after the last row stays
// untouched), the rows equal the same conversion into rows far apart, and turning them into a DIB
// puts the top row last in memory. Widths that are no multiple of 8 are where the writers overshoot.
#include "DibView.h"

#include "Dib.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace
{

constexpr BYTE kCanary = 0xA5;
constexpr std::size_t kCanaryBytes = 32; // the last bytes of the tail

AVFrame* PatternFrame(int width, int height)
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
    for (int p = 0; p < 3; ++p) {
        const int w = p ? (width + 1) / 2 : width;
        const int h = p ? (height + 1) / 2 : height;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->data[p][y * f->linesize[p] + x] =
                    static_cast<uint8_t>(16 + (x * 7 + y * 13 + p * 50) % 220);
    }
    return f;
}

// The conversion with every row in a slot of its own, far wider than the row.
std::vector<BYTE> SpaciousConversion(AVFrame* f)
{
    const int slot = f->width * 3 + 256;
    std::vector<BYTE> rows(static_cast<std::size_t>(slot) * (f->height + 1));
    SwsContext* sws = sws_getContext(f->width, f->height, AV_PIX_FMT_YUV420P, f->width, f->height,
                                     AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {rows.data(), nullptr, nullptr, nullptr};
    const int pitch[4] = {slot, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, pitch);
    sws_freeContext(sws);
    std::vector<BYTE> packed;
    for (int y = 0; y < f->height; ++y)
        packed.insert(packed.end(), rows.begin() + static_cast<std::ptrdiff_t>(y) * slot,
                      rows.begin() + static_cast<std::ptrdiff_t>(y) * slot + f->width * 3);
    return packed;
}

TEST(TopDownPicture, TakesLibswscalesWritesWithinItselfAndBecomesABottomUpDib)
{
    const struct {
        int width, height;
    } sizes[] = {{10, 2}, {12, 8}, {64, 4}, {90, 66}, {176, 144}, {714, 480}, {718, 66}, {720, 480}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        AVFrame* frame = PatternFrame(size.width, size.height);
        TopDownPicture picture;
        ASSERT_TRUE(picture.Resize(size.width * 3, size.height));
        BYTE* tail = picture.Data() + static_cast<std::size_t>(picture.Pitch()) * size.height +
                     kDibTailPadding - kCanaryBytes;
        std::memset(tail, kCanary, kCanaryBytes);

        SwsContext* sws = sws_getContext(size.width, size.height, AV_PIX_FMT_YUV420P, size.width, size.height,
                                         AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
        uint8_t* dst[4] = {picture.Data(), nullptr, nullptr, nullptr};
        const int pitch[4] = {picture.Pitch(), 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, size.height, dst, pitch);
        sws_freeContext(sws);
        for (std::size_t i = 0; i < kCanaryBytes; ++i)
            ASSERT_EQ(tail[i], kCanary) << "written past the picture's tail";

        const std::vector<BYTE> want = SpaciousConversion(frame);
        av_frame_free(&frame);
        const BITMAPINFOHEADER header = MakeDibHeader(size.width, size.height);
        std::vector<BYTE> dib(header.biSizeImage);
        const DibView view = DibView::Of(header, dib.data());
        ASSERT_TRUE(view.bottomUp);
        picture.CopyTo(view);
        for (int y = 0; y < size.height; ++y) {
            const BYTE* memoryRow = dib.data() + static_cast<std::size_t>(size.height - 1 - y) * view.stride;
            ASSERT_EQ(std::memcmp(memoryRow, want.data() + static_cast<std::size_t>(y) * size.width * 3,
                                  static_cast<std::size_t>(size.width) * 3),
                      0)
                << "picture row " << y;
        }
        TopDownPicture back;
        ASSERT_TRUE(back.Resize(size.width * 3, size.height));
        back.CopyFrom(view);
        for (int y = 0; y < size.height; ++y)
            ASSERT_EQ(std::memcmp(back.Data() + static_cast<std::size_t>(y) * back.Pitch(),
                                  picture.Data() + static_cast<std::size_t>(y) * picture.Pitch(),
                                  static_cast<std::size_t>(size.width) * 3),
                      0);
    }
}

TEST(DibView, DescribesEachFrameLayout)
{
    BITMAPINFOHEADER rgb = MakeDibHeader(714, 480);
    std::vector<BYTE> frame(rgb.biSizeImage);
    BYTE* bits = frame.data();
    const DibView bottomUp = DibView::Of(rgb, bits);
    EXPECT_EQ(bottomUp.stride, 2144);
    EXPECT_TRUE(bottomUp.bottomUp);
    EXPECT_EQ(bottomUp.Row(0), bits + 2144 * 479);
    EXPECT_EQ(bottomUp.Row(479), bits);
    rgb.biHeight = -480;
    EXPECT_FALSE(DibView::Of(rgb, bits).bottomUp);
    BITMAPINFOHEADER yuy2 = rgb;
    yuy2.biCompression = BI_YUY2;
    yuy2.biBitCount = 16;
    const DibView packed = DibView::Of(yuy2, bits);
    EXPECT_EQ(packed.stride, 714 * 2);
    EXPECT_FALSE(packed.bottomUp);
    BITMAPINFOHEADER other = rgb;
    other.biCompression = MakeFourCC('M', 'J', 'P', 'G');
    EXPECT_EQ(DibView::Of(other, bits).bits, nullptr);
}

} // namespace
