// The AVI file functions: rates in the header, the order streams must come in, and formats.
#include "TextConv.h"
#include "VfwApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::string Folder()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = std::string(VISTREL_TEST_TMP) + "/" + info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Probe(const std::string& file, const std::string& entries)
{
    std::string cmd = "ffprobe -v error -select_streams v:0 -show_entries stream=" + entries +
                      " -of default=nw=1:nk=1 '" + file + "' 2>/dev/null";
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n'))
        out.pop_back();
    return out;
}

BITMAPINFOHEADER Rgb(int w, int h)
{
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biSizeImage = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    return bi;
}

AVISTREAMINFOW Video(DWORD rate, DWORD scale)
{
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.dwRate = rate;
    info.dwScale = scale;
    return info;
}

// Writes `frames` uncompressed frames at rate/scale and returns the path.
std::string WriteDib(const std::string& path, DWORD rate, DWORD scale, int frames)
{
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpenW(&file, ToWide(path).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM raw = nullptr, dib = nullptr;
    const AVISTREAMINFOW info = Video(rate, scale);
    EXPECT_EQ(AVIFileCreateStreamW(file, &raw, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    options.fccType = streamtypeVIDEO;
    options.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
    EXPECT_EQ(AVIMakeCompressedStream(&dib, raw, &options, nullptr), AVIERR_OK);
    const BITMAPINFOHEADER bi = Rgb(32, 16);
    EXPECT_EQ(AVIStreamSetFormat(dib, 0, &bi, sizeof bi), AVIERR_OK);
    std::vector<BYTE> bits(bi.biSizeImage, 0x55);
    for (int i = 0; i < frames; ++i)
        EXPECT_EQ(AVIStreamWrite(dib, i, 1, bits.data(), static_cast<LONG>(bits.size()), AVIIF_KEYFRAME,
                                 nullptr, nullptr),
                  AVIERR_OK);
    AVIStreamRelease(raw);
    AVIStreamRelease(dib);
    AVIFileRelease(file);
    return path;
}

TEST(VfwAviFile, FrameRatesKeepTheirExactRatio)
{
    struct Case {
        DWORD rate, scale;
        const char* expected;
    };
    const Case cases[] = {
        {299700, 10000, "30000/1001"}, {239760, 10000, "24000/1001"}, {599400, 10000, "60000/1001"},
        {250000, 10000, "25/1"},       {300000, 10000, "30/1"},       {2997, 100, "2997/100"},
        {150000, 10000, "15/1"},
    };
    const std::string dir = Folder();
    for (const Case& c : cases) {
        const std::string path = WriteDib(dir + "/r" + std::to_string(c.rate) + ".avi", c.rate, c.scale, 3);
        EXPECT_EQ(Probe(path, "avg_frame_rate"), c.expected) << c.rate << "/" << c.scale;
        EXPECT_EQ(Probe(path, "codec_name"), "rawvideo");
    }
}

TEST(VfwAviFile, StreamsComeBeforeTheFirstSampleAndFormatsReadBack)
{
    const std::string path = Folder() + "/order.avi";
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpenW(&file, ToWide(path).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM raw = nullptr;
    const AVISTREAMINFOW info = Video(250000, 10000);
    ASSERT_EQ(AVIFileCreateStreamW(file, &raw, &info), AVIERR_OK);
    const BITMAPINFOHEADER bi = Rgb(32, 16);
    ASSERT_EQ(AVIStreamSetFormat(raw, 0, &bi, sizeof bi), AVIERR_OK);
    BITMAPINFOHEADER back{};
    LONG size = sizeof back;
    ASSERT_EQ(AVIStreamReadFormat(raw, 0, &back, &size), AVIERR_OK);
    EXPECT_EQ(size, static_cast<LONG>(sizeof bi));
    EXPECT_EQ(back.biWidth, 32);

    std::vector<BYTE> bits(bi.biSizeImage, 1);
    LONG samples = 0, bytes = 0;
    ASSERT_EQ(AVIStreamWrite(raw, 0, 1, bits.data(), static_cast<LONG>(bits.size()), AVIIF_KEYFRAME, &samples,
                             &bytes),
              AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, static_cast<LONG>(bits.size()));
    PAVISTREAM late = nullptr;
    AVISTREAMINFOW audio{};
    audio.fccType = streamtypeAUDIO;
    audio.dwRate = 192000;
    audio.dwScale = 4;
    EXPECT_NE(AVIFileCreateStreamW(file, &late, &audio), AVIERR_OK);
    EXPECT_EQ(late, nullptr);
    EXPECT_NE(AVIStreamSetFormat(raw, 0, &bi, sizeof bi), AVIERR_OK) << "the header is written";
    AVIStreamRelease(raw);
    AVIFileRelease(file);
    EXPECT_EQ(Probe(path, "nb_frames"), "1");
}

TEST(VfwAviFile, RefusedRequests)
{
    const std::string dir = Folder();
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpenW(&file, ToWide(dir + "/r.avi").c_str(), OF_WRITE, nullptr), AVIERR_UNSUPPORTED)
        << "reading and appending are not offered";
    EXPECT_EQ(AVIFileOpenW(&file, ToWide(dir + "/no/such/dir.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
              AVIERR_FILEOPEN);
    ASSERT_EQ(AVIFileOpenW(&file, ToWide(dir + "/ok.avi").c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    PAVISTREAM s = nullptr, c = nullptr;
    const AVISTREAMINFOW noRate = Video(0, 10000);
    EXPECT_EQ(AVIFileCreateStreamW(file, &s, &noRate), AVIERR_BADPARAM);
    const AVISTREAMINFOW info = Video(250000, 10000);
    ASSERT_EQ(AVIFileCreateStreamW(file, &s, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS unknown{};
    unknown.fccHandler = MakeFourCC('Z', 'Z', 'Z', 'Z');
    EXPECT_EQ(AVIMakeCompressedStream(&c, s, &unknown, nullptr), AVIERR_NOCOMPRESSOR);
    BITMAPINFOHEADER yuy2 = Rgb(32, 16);
    yuy2.biCompression = BI_YUY2;
    AVICOMPRESSOPTIONS dib{};
    dib.fccHandler = MakeFourCC('D', 'I', 'B', ' ');
    ASSERT_EQ(AVIMakeCompressedStream(&c, s, &dib, nullptr), AVIERR_OK);
    EXPECT_EQ(AVIStreamSetFormat(c, 0, &yuy2, sizeof yuy2), AVIERR_BADFORMAT);
    AVIStreamRelease(c);
    AVIStreamRelease(s);
    AVIFileRelease(file);
    EXPECT_EQ(AVIStreamWrite(nullptr, 0, 1, nullptr, 0, 0, nullptr, nullptr), AVIERR_BADPARAM);
    EXPECT_EQ(AVIFileRelease(nullptr), 0u);
}

} // namespace
