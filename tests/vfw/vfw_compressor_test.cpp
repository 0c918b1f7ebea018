// The installed compressors: enumeration, capabilities, format queries, state blocks, installed dialogs and
// sequential compression with key frames.
#include "VfwApi.h"
#include "VfwCompressorTable.h"
#include "VfwDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr FOURCC Fcc(const char (&s)[5])
{
    return MakeFourCC(s[0], s[1], s[2], s[3]);
}

BITMAPINFOHEADER Frame(int w, int h, int bits = 24, DWORD compression = BI_RGB)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(bits);
    bi.biCompression = compression;
    bi.biSizeImage = static_cast<DWORD>(((w * bits + 31) / 32) * 4 * h);
    return bi;
}

struct Hic {
    HIC h;
    explicit Hic(FOURCC handler) : h(ICOpen(ICTYPE_VIDEO, handler, ICMODE_COMPRESS)) {}
    ~Hic()
    {
        if (h)
            ICClose(h);
    }
    std::vector<BYTE> State() const
    {
        std::vector<BYTE> s(static_cast<std::size_t>(ICSendMessage(h, ICM_GETSTATE, 0, 0)));
        ICSendMessage(h, ICM_GETSTATE, reinterpret_cast<std::intptr_t>(s.data()),
                      static_cast<std::intptr_t>(s.size()));
        return s;
    }
};

TEST(VfwCompressors, EnumerationAndCapabilities)
{
    struct Expect {
        FOURCC handler;
        DWORD flags;
        bool configurable;
    };
    const Expect expected[] = {
        {Fcc("MJPG"), VIDCF_QUALITY, true},
        {Fcc("FMP4"), VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH, true},
        {Fcc("FFV1"), VIDCF_TEMPORAL, true},
        {Fcc("HFYU"), 0, true},
    };
    std::vector<FOURCC> listed;
    ICINFO info{};
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        listed.push_back(info.fccHandler);
        Hic hic(info.fccHandler);
        ASSERT_NE(hic.h, nullptr);
        ICINFO got{};
        EXPECT_EQ(ICGetInfo(hic.h, &got, sizeof got), static_cast<LRESULT>(sizeof got));
        EXPECT_EQ(got.fccHandler, info.fccHandler);
        EXPECT_NE(got.szDescription[0], L'\0');
        EXPECT_EQ(ICSendMessage(hic.h, ICM_ABOUT, ICQUERY, 0), ICERR_OK);
    }
    EXPECT_EQ(listed.size(), VfwInstalledCodecs().size());
    EXPECT_FALSE(ICInfo(Fcc("vids"), 0, &info)) << "only video compressors";
    for (const Expect& e : expected) {
        Hic hic(e.handler);
        ASSERT_NE(hic.h, nullptr);
        ICINFO got{};
        ICGetInfo(hic.h, &got, sizeof got);
        EXPECT_EQ(got.dwFlags, e.flags);
        EXPECT_EQ(ICSendMessage(hic.h, ICM_CONFIGURE, ICQUERY, 0) == ICERR_OK, e.configurable);
    }
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, Fcc("DIB "), ICMODE_COMPRESS), nullptr) << "uncompressed is no compressor";
    EXPECT_EQ(ICOpen(ICTYPE_VIDEO, Fcc("ZZZZ"), ICMODE_COMPRESS), nullptr);
    EXPECT_EQ(ICSendMessage(nullptr, ICM_GETSTATE, 0, 0), ICERR_BADPARAM);
}

TEST(VfwCompressors, FormatQuery)
{
    struct Case {
        const char* name;
        FOURCC handler;
        BITMAPINFOHEADER in;
        bool accepted;
    };
    const Case cases[] = {
        {"24-bit", Fcc("FMP4"), Frame(320, 240), true},
        {"32-bit", Fcc("MJPG"), Frame(320, 240, 32), true},
        {"16-bit", Fcc("MJPG"), Frame(320, 240, 16), false},
        {"YUY2 input", Fcc("MJPG"), Frame(320, 240, 16, BI_YUY2), false},
        {"odd size, 4:2:0 codec", Fcc("FMP4"), Frame(321, 241), true},
        {"odd size, RGB codec", Fcc("FFV1"), Frame(321, 241), true},
        {"no width", Fcc("FFV1"), Frame(0, 240), false},
    };
    for (const Case& c : cases) {
        Hic hic(c.handler);
        ASSERT_NE(hic.h, nullptr) << c.name;
        EXPECT_EQ(ICSendMessage(hic.h, ICM_COMPRESS_QUERY, reinterpret_cast<std::intptr_t>(&c.in), 0) ==
                      ICERR_OK,
                  c.accepted)
            << c.name;
        if (!c.accepted)
            continue;
        BITMAPINFOHEADER out{};
        ASSERT_EQ(ICSendMessage(hic.h, ICM_COMPRESS_GET_FORMAT, reinterpret_cast<std::intptr_t>(&c.in),
                                reinterpret_cast<std::intptr_t>(&out)),
                  ICERR_OK);
        EXPECT_EQ(out.biCompression, c.handler);
        EXPECT_EQ(out.biWidth, c.in.biWidth);
    }
}

// Huffyuv's frames cannot be read without the encoder's header bytes: the format carries them
// after the header, and its depth is the one coded.
TEST(VfwCompressor, AFormatCarriesTheEncodersHeaderBytes)
{
    Hic hic(Fcc("HFYU"));
    ASSERT_NE(hic.h, nullptr);
    const BITMAPINFOHEADER in = Frame(320, 240);
    const LRESULT size =
        ICSendMessage(hic.h, ICM_COMPRESS_GET_FORMAT, reinterpret_cast<std::intptr_t>(&in), 0);
    ASSERT_GT(size, static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)));
    std::vector<BYTE> format(static_cast<std::size_t>(size));
    ASSERT_EQ(ICSendMessage(hic.h, ICM_COMPRESS_GET_FORMAT, reinterpret_cast<std::intptr_t>(&in),
                            reinterpret_cast<std::intptr_t>(format.data())),
              ICERR_OK);
    BITMAPINFOHEADER out;
    std::memcpy(&out, format.data(), sizeof out);
    EXPECT_EQ(out.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(out.biBitCount, 32);
}

class Scripted : public IVfwCompressorDialogUi
{
  public:
    Scripted() { VfwSetCompressorDialogUi(this); }
    ~Scripted() override { VfwSetCompressorDialogUi(nullptr); }
    bool Configure(void*, const std::string& title, std::vector<VfwConfigField>& fields) override
    {
        lastTitle = title;
        if (!accept)
            return false;
        for (VfwConfigField& f : fields)
            f.value = static_cast<int>(f.choices.size()) - 1;
        return true;
    }
    void About(void*, const std::string&, const std::string& text) override { aboutText = text; }
    bool accept = true;
    std::string lastTitle, aboutText;
};

TEST(VfwCompressors, ConfigurationTravelsAsStateAndForeignStateIsRefused)
{
    Scripted ui;
    Hic h264(Fcc("FMP4"));
    ASSERT_NE(h264.h, nullptr);
    const std::vector<BYTE> defaults = h264.State();
    ASSERT_EQ(defaults.size(), static_cast<std::size_t>(kStateBytes));

    ui.accept = false;
    EXPECT_EQ(ICSendMessage(h264.h, ICM_CONFIGURE, 0, 0), ICERR_CANCEL);
    EXPECT_EQ(h264.State(), defaults) << "cancel changes nothing";
    ui.accept = true;
    EXPECT_EQ(ICSendMessage(h264.h, ICM_CONFIGURE, 0, 0), ICERR_OK);
    const std::vector<BYTE> configured = h264.State();
    EXPECT_NE(configured, defaults);
    ICSendMessage(h264.h, ICM_ABOUT, 0, 0);
    EXPECT_NE(ui.aboutText.find("mpeg4"), std::string::npos);

    Hic fresh(Fcc("FMP4"));
    EXPECT_EQ(ICSendMessage(fresh.h, ICM_SETSTATE, reinterpret_cast<std::intptr_t>(configured.data()),
                            static_cast<std::intptr_t>(configured.size())),
              kStateBytes);
    EXPECT_EQ(fresh.State(), configured);

    Hic mjpg(Fcc("MJPG"));
    std::vector<BYTE> badVersion = configured;
    badVersion[4] = 2;
    std::vector<BYTE> shortBlock(configured.begin(), configured.end() - 1);
    struct Case {
        const char* name;
        std::vector<BYTE> block;
    };
    const Case foreign[] = {
        {"another compressor's block", mjpg.State()},
        {"another version", badVersion},
        {"cut short", shortBlock},
        {"random bytes", std::vector<BYTE>(kStateBytes, 0xA5)},
    };
    for (const Case& c : foreign) {
        Hic target(Fcc("FMP4"));
        EXPECT_LT(ICSendMessage(target.h, ICM_SETSTATE, reinterpret_cast<std::intptr_t>(c.block.data()),
                                static_cast<std::intptr_t>(c.block.size())),
                  0)
            << c.name;
        EXPECT_EQ(target.State(), defaults) << c.name;
    }
}

// Compresses frames in sequence and returns the key flags.
std::vector<bool> KeyFlags(FOURCC handler, int keyRate, int frames)
{
    Hic hic(handler);
    COMPVARS cv{};
    cv.cbSize = sizeof cv;
    cv.hic = hic.h;
    cv.lQ = 7500;
    cv.lKey = keyRate;
    const BITMAPINFOHEADER bi = Frame(96, 64);
    EXPECT_TRUE(ICSeqCompressFrameStart(&cv, &bi));
    std::vector<bool> keys;
    std::vector<BYTE> bits(bi.biSizeImage);
    for (int i = 0; i < frames; ++i) {
        for (std::size_t b = 0; b < bits.size(); ++b)
            bits[b] = static_cast<BYTE>(b * 7 + i * 13);
        BOOL key = FALSE;
        LONG size = 0;
        const void* data = ICSeqCompressFrame(&cv, 0, bits.data(), &key, &size);
        EXPECT_NE(data, nullptr);
        EXPECT_GT(size, 0);
        keys.push_back(key != FALSE);
    }
    EXPECT_EQ(ICSeqCompressFrame(&cv, 0, nullptr, nullptr, nullptr), nullptr) << "no frame, no data";
    ICSeqCompressFrameEnd(&cv);
    ICSeqCompressFrameEnd(&cv);
    return keys;
}

// Bytes of a few frames of a smooth picture compressed in sequence at quality `quality`.
long CompressedBytes(FOURCC handler, long quality)
{
    Hic hic(handler);
    COMPVARS cv{};
    cv.cbSize = sizeof cv;
    cv.hic = hic.h;
    cv.lQ = quality;
    cv.lKey = 1;
    const BITMAPINFOHEADER bi = Frame(96, 64);
    EXPECT_TRUE(ICSeqCompressFrameStart(&cv, &bi));
    std::vector<BYTE> bits(bi.biSizeImage);
    long total = 0;
    for (int i = 0; i < 3; ++i) {
        for (std::size_t b = 0; b < bits.size(); ++b)
            bits[b] = static_cast<BYTE>(b * 7 + i * 13);
        BOOL key = FALSE;
        LONG size = 0;
        EXPECT_NE(ICSeqCompressFrame(&cv, 0, bits.data(), &key, &size), nullptr);
        total += size;
    }
    ICSeqCompressFrameEnd(&cv);
    return total;
}

// Every frame is coded at the quantiser the quality asks for: lower quality, fewer bytes.
TEST(VfwCompressors, QualitySetsTheQuantiserOfEveryFrame)
{
    for (FOURCC handler : {Fcc("MJPG"), Fcc("FMP4")}) {
        const long best = CompressedBytes(handler, 10000);
        const long middle = CompressedBytes(handler, 5000);
        const long worst = CompressedBytes(handler, 0);
        EXPECT_GT(best, middle * 5 / 4) << handler;
        EXPECT_GT(middle, worst * 5 / 4) << handler;
    }
}

TEST(VfwCompressors, KeyFramesFollowTheKeyRate)
{
    const std::vector<bool> mjpg = KeyFlags(Fcc("MJPG"), 5, 12);
    for (bool k : mjpg)
        EXPECT_TRUE(k);
    const std::vector<bool> fmp4 = KeyFlags(Fcc("FMP4"), 5, 12);
    for (std::size_t i = 0; i < fmp4.size(); ++i)
        EXPECT_EQ(fmp4[i], i % 5 == 0) << i;
    const std::vector<bool> once = KeyFlags(Fcc("FMP4"), 0, 12);
    for (std::size_t i = 0; i < once.size(); ++i)
        EXPECT_EQ(once[i], i == 0) << "key rate 0: only the first; frame " << i;
    COMPVARS none{};
    EXPECT_FALSE(ICSeqCompressFrameStart(&none, nullptr));
}

} // namespace
