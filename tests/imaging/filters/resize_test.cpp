#include "FilterReference.h"
#include "IOdataE.h"
#include "ImgResize.h"
#include "MemBuff.h"
#include "ResizeCheck.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

TEST(ImgResize, SameSizeClipsAreRowCopies)
{
    // Source 10 x 6; the destination has the clip's size, so both scale factors are exactly 1.
    const ClipRect clips[] = {{0, 0, 10, 6}, {2, 1, 6, 4}, {0, 5, 10, 6}, {9, 0, 10, 6}};
    std::mt19937 rng(1);
    CImgResize resize;
    for (bool rgb : {true, false})
        for (const ClipRect& c : clips) {
            const int n = c.right - c.left, m = c.bottom - c.top;
            if (!rgb && n % 2)
                continue;
            TestFrame src = RandomFrame(rgb, 10, 6, rng);
            TestFrame dst = MakeFrame(rgb, n, m, 0xEE);
            resize.SetClipRect(c);
            ASSERT_EQ(resize.ApplyResize(src.bits.data(), dst.bits.data(), &src.bih, &dst.bih),
                      dst.bits.data());
            const int bpp = src.bpp();
            for (int j = 0; j < m; ++j) {
                // RGB24 rows are bottom-up: destination row 0 is the source's memory row H - bottom.
                const int srcRow = rgb ? 6 - c.bottom + j : c.top + j;
                for (int b = 0; b < n * bpp; ++b)
                    ASSERT_EQ(dst.at(j, b), src.at(srcRow, c.left * bpp + b)) << rgb << " " << j << " " << b;
                for (int b = n * bpp; b < dst.stride(); ++b)
                    ASSERT_EQ(dst.at(j, b), 0xEE) << "padding of row " << j;
            }
        }
}

TEST(ImgResize, Rgb24EndsOfTheClipMapOntoEndsOfTheDestination)
{
    TestFrame src = MakeFrame(true, 720, 4);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 720; ++x)
            for (int c = 0; c < 3; ++c)
                src.at(r, 3 * x + c) = static_cast<BYTE>((x * 7 + c * 50 + r * 13) & 255);
    TestFrame dst = MakeFrame(true, 640, 4);
    CImgResize resize;
    resize.SetClipRect({0, 0, 720, 4});
    ASSERT_EQ(resize.ApplyResize(src.bits.data(), dst.bits.data(), &src.bih, &dst.bih), dst.bits.data());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(dst.at(r, c), src.at(r, c));
            EXPECT_EQ(dst.at(r, 3 * 639 + c), src.at(r, 3 * 719 + c)) << r << " " << c;
        }
}

TEST(ImgResize, Yuy2HalfWidthTakesEveryOtherLumaAndThePairsChroma)
{
    std::mt19937 rng(2);
    TestFrame src = RandomFrame(false, 720, 3, rng);
    TestFrame dst = MakeFrame(false, 360, 3);
    CImgResize resize;
    resize.SetClipRect({0, 0, 720, 3});
    ASSERT_EQ(resize.ApplyResize(src.bits.data(), dst.bits.data(), &src.bih, &dst.bih), dst.bits.data());
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 360; ++x) {
            ASSERT_EQ(dst.at(r, 2 * x), src.at(r, 4 * x)) << r << " " << x;
            if (x % 2 == 0) {
                ASSERT_EQ(dst.at(r, 2 * x + 1), src.at(r, 4 * x + 1)) << r << " " << x;
                ASSERT_EQ(dst.at(r, 2 * x + 3), src.at(r, 4 * x + 3)) << r << " " << x;
            }
        }
}

TEST(ImgResize, MatchesReferenceOverGeometries)
{
    struct Case {
        int width, height;
        reference::Clip clip;
        int n, m;
    };
    const Case cases[] = {
        {720, 480, {0, 0, 720, 480}, 640, 480}, // DVD to square pixels
        {720, 480, {0, 0, 720, 480}, 352, 240}, // to SIF
        {720, 480, {8, 2, 712, 478}, 320, 240}, // clipped borders
        {352, 240, {0, 0, 352, 240}, 720, 480}, // upscaling
        {16, 8, {15, 7, 16, 8}, 6, 4},          // one-pixel clip at the far corner, upscaled
        {16, 8, {0, 0, 16, 8}, 1, 1},           // down to one pixel
        {16, 8, {3, 2, 10, 5}, 1, 9},           // one column
        {16, 8, {3, 2, 10, 5}, 12, 1},          // one row
        {16, 8, {4, 0, 6, 8}, 16, 8},           // clip narrower than the destination
        {10, 9, {0, 0, 10, 9}, 10, 8},          // same width, different height
        {18, 12, {2, 3, 14, 12}, 12, 9},        // same height, clip ending at the bottom
        {6, 5, {0, 0, 6, 5}, 200, 150},         // large upscale: last row and repeated last pixel
    };
    std::mt19937 rng(5);
    CImgResize resize;
    for (const Case& c : cases)
        for (bool rgb : {true, false}) {
            if (!rgb && (c.width % 2 || c.n % 2))
                continue;
            EXPECT_TRUE(ResizeMatchesReference(resize, rgb, c.width, c.height, c.clip, c.n, c.m, rng));
        }
}

TEST(ImgResize, BadInputGivesNullAndWritesNothing)
{
    BITMAPINFOHEADER bit32 = MakeDibHeader(8, 6);
    bit32.biBitCount = 32;
    struct Case {
        const char* what;
        BITMAPINFOHEADER src;
        ClipRect clip;
        int n, m;
    };
    const Case cases[] = {
        {"32-bit source", bit32, {0, 0, 8, 6}, 4, 4},
        {"zero source width", MakeDibHeader(0, 6), {0, 0, 0, 6}, 4, 4},
        {"zero destination width", MakeDibHeader(8, 6), {0, 0, 8, 6}, 0, 4},
        {"zero destination height", MakeDibHeader(8, 6), {0, 0, 8, 6}, 4, 0},
        {"negative destination", MakeDibHeader(8, 6), {0, 0, 8, 6}, -4, 4},
        {"clip left of the picture", MakeDibHeader(8, 6), {-1, 0, 8, 6}, 4, 4},
        {"clip above the picture", MakeDibHeader(8, 6), {0, -1, 8, 6}, 4, 4},
        {"clip right of the picture", MakeDibHeader(8, 6), {0, 0, 9, 6}, 4, 4},
        {"clip below the picture", MakeDibHeader(8, 6), {0, 0, 8, 7}, 4, 4},
        {"empty clip", MakeDibHeader(8, 6), {3, 2, 3, 5}, 4, 4},
        {"inverted clip", MakeDibHeader(8, 6), {0, 4, 8, 2}, 4, 4},
        {"odd YUY2 source width", Yuy2Header(7, 6), {0, 0, 6, 6}, 4, 4},
        {"odd YUY2 destination width", Yuy2Header(8, 6), {0, 0, 8, 6}, 5, 4},
        {"odd YUY2 destination width, pure clip", Yuy2Header(8, 6), {0, 0, 5, 6}, 5, 6},
    };
    std::vector<BYTE> src(8 * 6 * 4, 1);
    std::vector<BYTE> dst(4 * 4 * 4, 0xEE);
    for (const Case& c : cases) {
        CImgResize resize;
        resize.SetClipRect(c.clip);
        BITMAPINFOHEADER out = MakeDibHeader(c.n, c.m);
        out.biCompression = c.src.biCompression;
        EXPECT_EQ(resize.ApplyResize(src.data(), dst.data(), &c.src, &out), nullptr) << c.what;
    }
    EXPECT_EQ(dst, std::vector<BYTE>(dst.size(), 0xEE));
}

TEST(ImgResize, NoClipSetGivesNull)
{
    CIOdataE chain;
    TestFrame src = MakeFrame(true, 8, 6, 1);
    TestFrame dst = MakeFrame(true, 4, 3, 0xEE);
    EXPECT_EQ(chain.ApplyResize(src.bits.data(), dst.bits.data(), &src.bih, &dst.bih), nullptr);
}

// A destination block sized for another output size is refused whole, in both layouts; one that
// fits gives what the unchecked form gives.
TEST(ImgResize, ADestinationBlockTooSmallForTheOutputIsNotWritten)
{
    std::mt19937 rng(3);
    CImgResize resize;
    resize.SetClipRect({0, 0, 8, 6});
    for (bool rgb : {true, false}) {
        const TestFrame src = RandomFrame(rgb, 8, 6, rng);
        TestFrame want = MakeFrame(rgb, 6, 4, 0xEE);
        ASSERT_NE(resize.ApplyResize(src.bits.data(), want.bits.data(), &src.bih, &want.bih), nullptr);
        const std::size_t bytes = want.bits.size();
        for (const std::size_t capacity : {bytes - 1, std::size_t{0}}) {
            std::vector<BYTE> small(bytes, 0xEE);
            EXPECT_EQ(resize.ApplyResize(src.bits.data(), small.data(), capacity, &src.bih, &want.bih),
                      nullptr)
                << rgb << " " << capacity;
            EXPECT_EQ(small, std::vector<BYTE>(bytes, 0xEE));
        }
        std::vector<BYTE> exact(bytes, 0xEE);
        EXPECT_EQ(resize.ApplyResize(src.bits.data(), exact.data(), bytes, &src.bih, &want.bih),
                  exact.data());
        EXPECT_EQ(exact, want.bits) << rgb;
    }
}

TEST(ImgResize, ResizeToGlobalBuildsAPackedDib)
{
    std::mt19937 rng(8);
    TestFrame src = RandomFrame(true, 9, 7, rng);
    TestFrame want = MakeFrame(true, 5, 4);
    const BITMAPINFOHEADER out = MakeDibHeader(5, 4); // stride 16
    CImgResize resize;
    resize.SetClipRect({1, 1, 8, 6});
    ASSERT_NE(resize.ApplyResize(src.bits.data(), want.bits.data(), &src.bih, &out), nullptr);

    BYTE* made = resize.ResizeToGlobal(nullptr, src.bits.data(), &src.bih, &out);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(src.bih.biSizeImage, 28u * 7u); // stride of 9 pixels is 28
    EXPECT_EQ(std::memcmp(made, &out, 40), 0);
    EXPECT_EQ(std::memcmp(made + 40, want.bits.data(), 64), 0); // padding zeroed like the reference's
    std::free(made);

    BYTE* block = static_cast<BYTE*>(std::calloc(1, 40 + 64));
    ASSERT_EQ(resize.ResizeToGlobal(block, src.bits.data(), &src.bih, &out), block);
    EXPECT_EQ(std::memcmp(block + 40, want.bits.data(), 64), 0);

    // Refused: a YUY2 source, and a clip outside the picture; the caller keeps its block untouched.
    std::memset(block, 0xEE, 104);
    TestFrame yuy2 = MakeFrame(false, 10, 7, 1);
    EXPECT_EQ(resize.ResizeToGlobal(block, yuy2.bits.data(), &yuy2.bih, &out), nullptr);
    resize.SetClipRect({1, 1, 10, 6});
    EXPECT_EQ(resize.ResizeToGlobal(block, src.bits.data(), &src.bih, &out), nullptr);
    EXPECT_EQ(resize.ResizeToGlobal(nullptr, src.bits.data(), &src.bih, &out), nullptr);
    for (int i = 0; i < 104; ++i)
        ASSERT_EQ(block[i], 0xEE) << i;
    std::free(block);
}

TEST(IOdataE, ChainStartsWithIdentityLuminanceAndLivesInItsHolder)
{
    CMemBuffClassBaseConst<CIOdataE> holder;
    ASSERT_NE(holder.m_pClass, nullptr);
    EXPECT_EQ(holder.m_pClass->GetGamma(), 0);
    EXPECT_EQ(holder.m_pClass->GetOffset(), 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(holder.m_pClass->GetLumiTable()[i], i);
}

} // namespace
