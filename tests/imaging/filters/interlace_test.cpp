#include "FilterReference.h"
#include "ImgInterlaced.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

namespace
{

TEST(ImgInterlaced, ModeZeroAndUnknownModesReturnTheSource)
{
    CImgInterlaced filter;
    for (bool rgb : {true, false}) {
        TestFrame src = MakeFrame(rgb, 4, 4, 9);
        TestFrame dst = MakeFrame(rgb, 4, 4, 0xEE);
        for (int mode : {0, 4, 5, -1}) {
            EXPECT_EQ(filter.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, mode),
                      src.bits.data())
                << mode;
        }
        EXPECT_EQ(dst.bits, std::vector<BYTE>(dst.bits.size(), 0xEE));
        EXPECT_EQ(src.bih.biSizeImage, 0u);
    }
}

TEST(ImgInterlaced, HeadersItCannotDescribeGiveNullInEveryMode)
{
    BITMAPINFOHEADER bit32 = MakeDibHeader(4, 4);
    bit32.biBitCount = 32;
    BITMAPINFOHEADER other = MakeDibHeader(4, 4);
    other.biCompression = 1; // BI_RLE8
    const BITMAPINFOHEADER bad[] = {bit32, other, MakeDibHeader(0, 4), Yuy2Header(4, 0), Yuy2Header(5, 4)};
    std::vector<BYTE> src(80, 1), dst(80, 0xEE);
    CImgInterlaced filter;
    for (BITMAPINFOHEADER bih : bad)
        for (int mode = 0; mode <= 5; ++mode)
            EXPECT_EQ(filter.ApplyInterlace(src.data(), dst.data(), &bih, mode), nullptr) << mode;
    EXPECT_EQ(dst, std::vector<BYTE>(80, 0xEE));
}

// Memory rows hold 10, 20, 60, 40. Mode 1 rebuilds picture rows 0 and 2 in both layouts: memory
// rows 3 and 1 of a bottom-up RGB24 frame, memory rows 2 and 0 of a top-down YUY2 frame.
TEST(ImgInterlaced, RebuiltRowsFollowTheLayoutsRowOrder)
{
    struct Case {
        bool rgb;
        int mode;
        std::vector<int> want; // memory rows after the filter
    };
    const Case cases[] = {
        {true, 1, {10, 35, 60, 50}}, // row 3 = (60+40+1)/2, its own value as the lower neighbour
        {true, 2, {15, 20, 30, 40}}, // row 0 = (10+20+1)/2
        {false, 1, {15, 20, 30, 40}},
        {false, 2, {10, 35, 60, 50}},
    };
    const int rows[4] = {10, 20, 60, 40};
    CImgInterlaced filter;
    for (const Case& c : cases) {
        TestFrame src = MakeFrame(c.rgb, 2, 4);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 2 * src.bpp(); ++k)
                src.at(r, k) = static_cast<BYTE>(rows[r]);
        TestFrame dst = MakeFrame(c.rgb, 2, 4, 0xEE);
        ASSERT_EQ(filter.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, c.mode), dst.bits.data());
        EXPECT_EQ(src.bih.biSizeImage, static_cast<DWORD>(src.bits.size()));
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(dst.at(r, 0), c.want[r])
                << (c.rgb ? "rgb" : "yuy2") << " mode " << c.mode << " row " << r;
    }
}

TEST(ImgInterlaced, DoublingKeepsASingleRowAndLeavesPaddingAndSizeAlone)
{
    std::mt19937 rng(3);
    TestFrame src = RandomFrame(true, 5, 1, rng);
    TestFrame dst = MakeFrame(true, 5, 1, 0xEE);
    CImgInterlaced filter;
    ASSERT_EQ(filter.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, 3), dst.bits.data());
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(dst.at(0, k), src.at(0, k)) << k;
    EXPECT_EQ(dst.at(0, 15), 0xEE);
    EXPECT_EQ(src.bih.biSizeImage, 0u);
}

TEST(ImgInterlaced, InterpolationCopiesThePaddingWithThePicture)
{
    std::mt19937 rng(4);
    TestFrame src = RandomFrame(true, 5, 3, rng);
    TestFrame dst = MakeFrame(true, 5, 3, 0xEE);
    CImgInterlaced filter;
    ASSERT_EQ(filter.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, 1), dst.bits.data());
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(dst.at(r, 15), src.at(r, 15)) << r;
}

TEST(ImgInterlaced, MatchesReferenceForOddAndEvenSizes)
{
    std::mt19937 rng(11);
    CImgInterlaced filter;
    for (bool rgb : {true, false})
        for (int width : {2, 6, 7})
            for (int height : {1, 2, 3, 4, 7, 10})
                for (int mode : {1, 2, 3}) {
                    if (!rgb && width % 2)
                        continue;
                    TestFrame src = RandomFrame(rgb, width, height, rng);
                    TestFrame dst = RandomFrame(rgb, width, height, rng);
                    const reference::Frame want =
                        reference::Deinterlace(src.ToReference(), dst.ToReference(), mode, rgb);
                    ASSERT_EQ(filter.ApplyInterlace(src.bits.data(), dst.bits.data(), &src.bih, mode),
                              dst.bits.data());
                    EXPECT_EQ(dst.bits, want.bits)
                        << (rgb ? "rgb " : "yuy2 ") << width << "x" << height << " mode " << mode;
                }
}

} // namespace
