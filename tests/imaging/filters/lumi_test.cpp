#include "FilterReference.h"
#include "ImgLumi.h"
#include "TestFrames.h"

#include <gtest/gtest.h>

namespace
{

struct TableCase {
    int gamma, offset, index, value;
};

TEST(ImgLumi, TableValues)
{
    const TableCase cases[] = {
        {128, 0, 1, 16},    {128, 0, 64, 128},   {128, 0, 128, 181}, {128, 0, 192, 221},  {-128, 0, 64, 16},
        {-128, 0, 128, 64}, {-128, 0, 192, 145}, {256, 0, 1, 64},    {256, 0, 128, 215},  {0, 10, 0, 10},
        {0, 10, 250, 255},  {0, -256, 255, 0},   {0, -256, 0, 0},    {0, 256, 0, 255},    {0, 256, 255, 255},
        {0, 0, 0, 0},       {0, 0, 77, 77},      {0, 0, 255, 255},   {-256, 0, 255, 255}, {-256, 0, 128, 16},
    };
    CImgLumi lumi;
    for (const TableCase& c : cases) {
        lumi.SetLumiParam(c.gamma, c.offset);
        EXPECT_EQ(lumi.GetLumiTable()[c.index], c.value) << c.gamma << " " << c.offset << " " << c.index;
    }
}

TEST(ImgLumi, TableMatchesReferenceOverTheWholeRange)
{
    CImgLumi lumi;
    for (int gamma = -256; gamma <= 256; gamma += 16) {
        for (int offset = -256; offset <= 256; offset += 32) {
            lumi.SetLumiParam(gamma, offset);
            const std::vector<BYTE> want = reference::LumiTable(gamma, offset);
            ASSERT_EQ(std::vector<BYTE>(lumi.GetLumiTable(), lumi.GetLumiTable() + 256), want)
                << gamma << " " << offset;
        }
    }
}

TEST(ImgLumi, IdentityReturnsSourceAndLeavesDestinationUntouched)
{
    CImgLumi lumi; // the constructor sets gamma 0, offset 0
    EXPECT_EQ(lumi.GetGamma(), 0);
    EXPECT_EQ(lumi.GetOffset(), 0);
    TestFrame src = MakeFrame(true, 5, 3, 0x40);
    TestFrame dst = MakeFrame(true, 5, 3, 0xEE);
    EXPECT_EQ(lumi.ApplyLumi(src.bits.data(), dst.bits.data(), &src.bih), src.bits.data());
    EXPECT_EQ(dst.bits, std::vector<BYTE>(dst.bits.size(), 0xEE));
}

TEST(ImgLumi, Rgb24MapsEveryPictureByteButNotThePadding)
{
    std::mt19937 rng(7);
    TestFrame src = RandomFrame(true, 5, 3, rng); // stride 16: one padding byte per row
    TestFrame dst = MakeFrame(true, 5, 3, 0xEE);
    CImgLumi lumi;
    lumi.SetLumiParam(-100, 20);
    ASSERT_EQ(lumi.ApplyLumi(src.bits.data(), dst.bits.data(), &src.bih), dst.bits.data());
    EXPECT_EQ(src.bih.biSizeImage, 48u);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 15; ++k)
            EXPECT_EQ(dst.at(r, k), lumi.GetLumiTable()[src.at(r, k)]) << r << " " << k;
        EXPECT_EQ(dst.at(r, 15), 0xEE) << r;
    }
}

TEST(ImgLumi, Yuy2MapsLumaAndCopiesChroma)
{
    TestFrame src = MakeFrame(false, 4, 2);
    for (std::size_t i = 0; i < src.bits.size(); ++i)
        src.bits[i] = static_cast<BYTE>(i * 9);
    TestFrame dst = MakeFrame(false, 4, 2, 0xEE);
    CImgLumi lumi;
    lumi.SetLumiParam(0, 30);
    ASSERT_EQ(lumi.ApplyLumi(src.bits.data(), dst.bits.data(), &src.bih), dst.bits.data());
    EXPECT_EQ(src.bih.biSizeImage, 16u);
    for (std::size_t i = 0; i < src.bits.size(); ++i)
        EXPECT_EQ(dst.bits[i], i % 2 ? src.bits[i] : lumi.GetLumiTable()[src.bits[i]]) << i;
}

TEST(ImgLumi, HeadersItCannotDescribeGiveNull)
{
    BITMAPINFOHEADER bit32 = MakeDibHeader(4, 4);
    bit32.biBitCount = 32;
    BITMAPINFOHEADER other = MakeDibHeader(4, 4);
    other.biCompression = MakeFourCC('U', 'Y', 'V', 'Y');
    const BITMAPINFOHEADER bad[] = {
        bit32, other, MakeDibHeader(0, 4), MakeDibHeader(4, 0), MakeDibHeader(4, -4), Yuy2Header(3, 4)};
    std::vector<BYTE> src(64, 1), dst(64, 0xEE);
    for (bool identity : {true, false}) {
        CImgLumi lumi;
        lumi.SetLumiParam(identity ? 0 : 64, 0);
        for (BITMAPINFOHEADER bih : bad) {
            EXPECT_EQ(lumi.ApplyLumi(src.data(), dst.data(), &bih), nullptr)
                << bih.biWidth << "x" << bih.biHeight << " " << bih.biCompression;
        }
    }
    EXPECT_EQ(dst, std::vector<BYTE>(64, 0xEE));
}

} // namespace
