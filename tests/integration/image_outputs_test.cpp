// Image outputs of a play: which pictures are written under which numbers, and that every written
// picture is the decoder's picture after the filters (checked against the filter chain run on its own),
// also when the pictures between are never converted or filtered.
#include "EngineHarness.h"

#include "CommandIds.h"

#include "IOdataE.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

// Pictures in a whole play of the source with no outputs.
int CountPictures(EngineHarness& h)
{
    h.Play();
    return h.view->FrameCount();
}

std::vector<int> Expected(int pictures, int interval, bool fps45)
{
    std::vector<int> numbers;
    for (int n = 1; n <= pictures; ++n) {
        if (fps45 && n % 5 == 3)
            continue;
        if (interval < 1 || n % interval == 0) // an interval of 0 writes every picture
            numbers.push_back(n);
    }
    return numbers;
}

struct NumberCase {
    const char* name;
    int interval;
    bool fps45;
    bool bmp, jpg, tif, png;
};

class ImageNumbers : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(ImageNumbers, WritesThePicturesOfTheIntervalUnderTheirNumbers)
{
    const NumberCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    const int pictures = CountPictures(h);
    ASSERT_GT(pictures, 60);
    h.doc->m_info.m_nPerFile = c.interval;
    if (c.fps45)
        h.view->OnCommand(cmd::kFps45);
    h.doc->m_bOutBMP = c.bmp;
    h.doc->m_bOutJPG = c.jpg;
    h.doc->m_bOutTIF = c.tif;
    h.doc->m_bOutPNG = c.png;
    h.Play();
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_TRUE(h.host.errorBoxes.empty());
    EXPECT_TRUE(h.host.messages.empty()) << "images alone end without a message";
    const std::vector<int> expected = Expected(pictures, c.interval, c.fps45);
    const std::pair<bool, const char*> kinds[] = {
        {c.bmp, ".bmp"}, {c.jpg, ".jpg"}, {c.tif, ".tif"}, {c.png, ".png"}};
    for (const auto& [on, ext] : kinds)
        EXPECT_EQ(h.ImageNumbers(ext), on ? expected : std::vector<int>{}) << ext;
    if (c.jpg && c.interval == 3) {
        EXPECT_TRUE(fs::exists(h.out / "noaudio 0000003.jpg")) << "stem, space, seven digits";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Play, ImageNumbers,
    ::testing::Values(NumberCase{"AllFourEveryPicture", 1, false, true, true, true, true},
                      NumberCase{"JpgEveryThird", 3, false, false, true, false, false},
                      NumberCase{"PngFourFifths", 1, true, false, false, false, true},
                      NumberCase{"BmpEverySeventhFourFifths", 7, true, true, false, false, false},
                      NumberCase{"IntervalZeroWritesEvery", 0, false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The filters a case sets on the view and repeats on its own chain.
struct FilterCase {
    const char* name;
    int gamma, offset, deinterlace;
    ClipRect clip;           // right 0: the whole picture
    int outWidth, outHeight; // 0: the picture size
    int interval = 1;        // every nth picture written
};

std::vector<BYTE> ReadBmpBits(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.size() > 54 ? std::vector<BYTE>(bytes.begin() + 54, bytes.end()) : std::vector<BYTE>{};
}

struct Reference {
    CIOdataE chain;
    FilterCase c;
    BITMAPINFOHEADER out{};
    ClipRect clip;
    std::vector<std::vector<BYTE>> pictures;
    CPictrix* decoder = nullptr;
};
Reference* g_ref = nullptr;

int ReferenceEvent(int type)
{
    if (type != 1)
        return 0;
    Reference& r = *g_ref;
    BITMAPINFOHEADER h = r.decoder->GetFrameHeader();
    const int stride = (h.biWidth * 3 + 3) & ~3;
    std::vector<BYTE> lumi(stride * h.biHeight), inter(stride * h.biHeight);
    const BYTE* bits = r.chain.ApplyLumi(r.decoder->GetFrameBits(), lumi.data(), &h);
    if (r.c.deinterlace)
        bits = r.chain.ApplyInterlace(bits, inter.data(), &h, r.c.deinterlace);
    const int outStride = (r.out.biWidth * 3 + 3) & ~3;
    std::vector<BYTE> result(outStride * r.out.biHeight, 0);
    if (r.c.outWidth) {
        r.chain.SetClipRect(r.clip);
        std::vector<BYTE> resized(outStride * r.out.biHeight + 16, 0);
        r.chain.ApplyResize(bits, resized.data(), &h, &r.out);
        for (int y = 0; y < r.out.biHeight; ++y) // row padding is not part of the picture
            std::copy_n(resized.data() + y * outStride, r.out.biWidth * 3, result.data() + y * outStride);
    } else {
        std::copy_n(bits, result.size(), result.data());
    }
    r.pictures.push_back(std::move(result));
    return 0;
}

class FilteredPictures : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilteredPictures, EveryBmpEqualsTheDecodedPictureAfterTheFilters)
{
    const FilterCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    CVistrelView& v = *h.view;
    v.Filter().SetLumiParam(c.gamma, c.offset);
    v.OnCommand(cmd::kInterlaceNo + c.deinterlace);
    if (c.outWidth)
        v.SetClipAndOutputSize(c.clip, c.outWidth, c.outHeight);
    h.doc->m_bOutBMP = TRUE;
    h.doc->m_info.m_nPerFile = c.interval;
    h.Play();
    const int pictures = v.FrameCount();
    ASSERT_GT(pictures, 90);

    Reference ref;
    ref.c = c;
    ref.out = v.OutputHeader();
    ref.clip = v.Clip();
    ref.decoder = &v.Decoder();
    ref.chain.SetLumiParam(c.gamma, c.offset);
    g_ref = &ref;
    CPictrix& decoder = v.Decoder();
    decoder.Seek(0, 0, 2);
    decoder.SetCallback(&ReferenceEvent);
    while (decoder.DecodeNext())
        decoder.EndStep();
    decoder.EndRun(0);
    g_ref = nullptr;
    ASSERT_EQ(static_cast<int>(ref.pictures.size()), pictures);

    const int first = c.interval > 1 ? c.interval : 1;
    for (int n = first; n <= pictures; n += c.interval > 1 ? c.interval : 7) {
        wchar_t name[64];
        std::swprintf(name, 64, L"lpcm %07d.bmp", n);
        const std::vector<BYTE> bits = ReadBmpBits(h.out / name);
        const std::vector<BYTE>& want = ref.pictures[n - 1];
        ASSERT_EQ(bits.size(), want.size()) << n;
        const int stride = (ref.out.biWidth * 3 + 3) & ~3;
        for (int y = 0; y < ref.out.biHeight; ++y)
            ASSERT_TRUE(std::equal(want.begin() + y * stride, want.begin() + y * stride + ref.out.biWidth * 3,
                                   bits.begin() + y * stride))
                << "picture " << n << " row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Play, FilteredPictures,
                         ::testing::Values(FilterCase{"Unfiltered", 0, 0, 0, {}, 0, 0},
                                           FilterCase{"LumiAndOddField", 40, -12, 1, {}, 0, 0},
                                           FilterCase{
                                               "DoublingClipResize", -30, 20, 3, {16, 8, 336, 232}, 160, 112},
                                           FilterCase{"LumiEveryEleventh", 40, -12, 1, {}, 0, 0, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
