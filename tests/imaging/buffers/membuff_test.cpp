/*
 * Unit tests for the growable buffer template, the single-object holder, the DIB stride and layout
 * helpers, and the conversions between wide text, narrow UTF-8 text and filesystem paths. The
 * buffer tests pin down when a block is reused and when it is reallocated, and what Fill and Copy
 * refuse. The holder tests count destructor runs to show when objects are deleted. The DIB tests
 * check stride arithmetic. The text tests round-trip non-ASCII text and check that a failed
 * conversion leaves the output buffer empty.
 */
#include "Dib.h"
#include "MemBuff.h"
#include "TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// For requests of 0, 1, 50 and 100 GetBuffer must return the same block and keep the count at 100,
// so a smaller request never shrinks the buffer. Only a request above the count grows it, and the
// count then becomes the requested 200.
TEST(MemBuff, GetBufferNeverShrinksNorReallocatesWhenLargeEnough)
{
    CMemBuffBase<unsigned char> buf(100);
    unsigned char* block = buf.m_pBuff;
    for (int n : {0, 1, 50, 100}) {
        EXPECT_EQ(buf.GetBuffer(n), block) << n;
        EXPECT_EQ(buf.GetCount(), 100) << n;
    }
    ASSERT_NE(buf.GetBuffer(200), nullptr);
    EXPECT_EQ(buf.GetCount(), 200);
}

// Resizing to the current count must hand back the same pointer. Growing from 4 to 8 shorts must
// keep the old values, such as element 3 holding 13. GetBytes is count times element size: 8 × 2 =
// 16.
TEST(MemBuff, ResizeKeepsContentsAndSameCountDoesNotReallocate)
{
    CMemBuffBase<short> buf(4);
    for (short i = 0; i < 4; ++i)
        buf.m_pBuff[i] = static_cast<short>(i + 10);
    short* block = buf.m_pBuff;
    EXPECT_EQ(buf.Resize(4), block);
    ASSERT_NE(buf.Resize(8), nullptr);
    EXPECT_EQ(buf.m_pBuff[3], 13);
    EXPECT_EQ(buf.GetBytes(), 16);
}

// Resize(0) keeps the block but reports a count of 0. Only Free nulls the pointer.
TEST(MemBuff, ResizeZeroKeepsBlockButReportsZeroThenFreeReleases)
{
    CMemBuffBase<unsigned char> buf(16);
    ASSERT_TRUE(buf.Fill(7));
    unsigned char* block = buf.m_pBuff;
    EXPECT_EQ(buf.Resize(0), block);
    EXPECT_EQ(buf.GetCount(), 0);
    buf.Free();
    EXPECT_EQ(buf.m_pBuff, nullptr);
    EXPECT_EQ(buf.GetCount(), 0);
}

// A negative count on a buffer that holds nothing allocates nothing.
TEST(MemBuff, ResizeOnEmptyBufferWithNonPositiveCountStaysEmpty)
{
    CMemBuffBase<int> buf;
    EXPECT_EQ(buf.Resize(-3), nullptr);
    EXPECT_EQ(buf.GetCount(), 0);
}

// A count above the capacity (5 against 4) makes Fill fail without touching the bytes, which stay
// 0xAA. An empty buffer refuses even a zero-length Copy, and refuses CopyFrom.
TEST(MemBuff, FillAndCopyRefuseWhatDoesNotFit)
{
    CMemBuffBase<unsigned char> buf(4);
    ASSERT_TRUE(buf.Fill(0xAA));
    EXPECT_FALSE(buf.Fill(0x55, 5));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(buf.m_pBuff[i], 0xAA);
    const unsigned char src[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(buf.Copy(src, 5));
    EXPECT_TRUE(buf.Copy(src, 4));
    EXPECT_EQ(buf.m_pBuff[3], 4);

    CMemBuffBase<unsigned char> empty;
    EXPECT_FALSE(empty.Fill(0));
    EXPECT_FALSE(empty.Copy(src, 0));
    EXPECT_FALSE(empty.CopyFrom(buf));
}

// Each destruction increments the shared counter, so a test can count deletions.
struct Counted {
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};

// The second Attach deletes the first object before holding the new one, so the count is 1.
// Release deletes the object and nulls the pointer. The holder's destructor deletes whatever is
// still attached, which brings the count to 3.
TEST(MemBuffClass, AttachDeletesTheOldObjectFirst)
{
    int deaths = 0;
    {
        CMemBuffClassBase<Counted> holder;
        EXPECT_EQ(holder.m_pClass, nullptr);
        holder.Attach(new Counted(&deaths));
        holder.Attach(new Counted(&deaths));
        EXPECT_EQ(deaths, 1);
        holder.Release();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(holder.m_pClass, nullptr);
        holder.Attach(new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 3);
}

struct DefaultMade {
    virtual ~DefaultMade() = default;
    int value = 42;
};

// The const holder builds its object as it is constructed, so the object's default member value is
// already readable.
TEST(MemBuffClass, ConstHolderCreatesAtOnce)
{
    CMemBuffClassBaseConst<DefaultMade> holder;
    ASSERT_NE(holder.m_pClass, nullptr);
    EXPECT_EQ(holder.m_pClass->value, 42);
}

// The RGB stride is width × 3 rounded up to a multiple of 4: 5 × 3 = 15 becomes 16, while 4 × 3 =
// 12 stays. YUY2 takes 2 bytes per pixel, so 720 gives 1440. biSizeImage is stride × height: 2160
// × 480 = 1036800.
TEST(Dib, StridesAndHeader)
{
    const struct {
        int width;
        int rgbStride;
    } cases[] = {{720, 2160}, {352, 1056}, {5, 16}, {1, 4}, {2, 8}, {4, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(Rgb24Stride(c.width), c.rgbStride) << c.width;
    EXPECT_EQ(Yuy2Stride(720), 1440);

    const BITMAPINFOHEADER bih = MakeDibHeader(720, 480);
    EXPECT_EQ(bih.biSize, 40u);
    EXPECT_EQ(bih.biPlanes, 1);
    EXPECT_EQ(bih.biBitCount, 24);
    EXPECT_EQ(bih.biCompression, BI_RGB);
    EXPECT_EQ(bih.biSizeImage, 1036800u);
    EXPECT_EQ(bih.biXPelsPerMeter | bih.biYPelsPerMeter, 0);
    EXPECT_EQ(bih.biClrUsed | bih.biClrImportant, 0u);
}

// The layout depends only on biCompression and biBitCount. Uncompressed 24-bit is Rgb24, BI_YUY2
// is Yuy2 with stride 8 × 2 = 16, and 32-bit or any other compression is Unsupported with stride
// 0. The same arguments to FrameRowIndex give 1 for Rgb24 but 0 for Yuy2, so the row order depends
// on the layout.
TEST(Dib, LayoutComesFromTheHeaderAlone)
{
    BITMAPINFOHEADER bih = MakeDibHeader(8, 2);
    EXPECT_EQ(GetFrameLayout(bih), FrameLayout::Rgb24);
    EXPECT_EQ(FrameRowIndex(FrameLayout::Rgb24, 2, 0), 1);
    bih.biCompression = BI_YUY2;
    EXPECT_EQ(GetFrameLayout(bih), FrameLayout::Yuy2);
    EXPECT_EQ(FrameStride(bih), 16);
    EXPECT_EQ(FrameRowIndex(FrameLayout::Yuy2, 2, 0), 0);
    bih.biCompression = BI_RGB;
    bih.biBitCount = 32;
    EXPECT_EQ(GetFrameLayout(bih), FrameLayout::Unsupported);
    EXPECT_EQ(FrameStride(bih), 0);
    bih.biCompression = 1;
    bih.biBitCount = 24;
    EXPECT_EQ(GetFrameLayout(bih), FrameLayout::Unsupported);
}

TEST(TextConv, RoundTripsNonAsciiAndRefusesMalformedInput)
{
    // The text includes a character outside the Basic Multilingual Plane, so the round trip covers
    // four-byte UTF-8 sequences and surrogate pairs where wchar_t is 16 bits.
    const std::wstring text = L"D:\\\u30d3\u30c7\u30aa/\u00e9t\u00e9 \U0001F3AC.vob";
    CMemBuffBase<char> narrow;
    ASSERT_TRUE(WideToNarrow(text.c_str(), narrow));
    CMemBuffBase<wchar_t> wide;
    ASSERT_TRUE(NarrowToWide(narrow.m_pBuff, wide));
    EXPECT_EQ(std::wstring(wide.m_pBuff), text);
    // The narrow count includes the terminating null, one more than the UTF-8 length.
    EXPECT_EQ(narrow.GetCount(), static_cast<int>(ToNarrow(text).size()) + 1);

    // None of these is valid UTF-8. After each failure the output buffer must be freed rather than
    // left holding a partial result.
    const char* bad[] = {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf"};
    for (const char* b : bad) {
        EXPECT_FALSE(NarrowToWide(b, wide)) << b;
        EXPECT_EQ(wide.m_pBuff, nullptr);
        EXPECT_EQ(wide.GetCount(), 0);
    }
    const wchar_t lone[] = {0xD800, 0};
    EXPECT_FALSE(WideToNarrow(lone, narrow));
    EXPECT_EQ(narrow.GetCount(), 0);
}

// The path helpers never go through the C++ locale, which knows only ASCII and would throw.
TEST(TextConv, PathsConvertByUtf8WhateverTheLocale)
{
    const std::wstring text = L"/tmp/\u30c6\u30b9\u30c8 \u52d5\u753b/caf\u00e9.vob";
    const std::filesystem::path path = WidePath(text);
    EXPECT_EQ(path.native(), ToNarrow(text));
    EXPECT_EQ(PathText(path.filename()), L"caf\u00e9.vob");
    EXPECT_EQ(PathText(path.stem()), L"caf\u00e9");
    EXPECT_EQ(PathText(path.parent_path()), L"/tmp/\u30c6\u30b9\u30c8 \u52d5\u753b");
    EXPECT_TRUE(WidePath(std::wstring{0xD800}).empty()) << "a lone surrogate has no file name";
    EXPECT_EQ(PathText(std::filesystem::path("\xff.vob")), L"") << "nor has a name that is not UTF-8";
}

} // namespace
