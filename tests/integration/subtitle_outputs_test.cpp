// The chosen DVD subtitle stream in the outputs: burned into image files (all of them, or only the
// forced ones, before the resize), copied into Matroska with its timing, left out of MP4, and no
// change at all when none is chosen or it is only copied.
#include "EngineHarness.h"

#include "mp4/EncMp4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{

// conf/subtitles.mpg (make-spu.pl): stream 0 shows a 240x48 box at 160,380 on pictures 15-44 and,
// forced, on 60-89: a white frame 4 rows high and 8 columns wide round blue or green bars.
constexpr int kBoxX = 160, kBoxY = 380, kBoxW = 240, kBoxH = 48;

bool Shown(int picture, bool forcedOnly)
{
    return (!forcedOnly && picture >= 15 && picture <= 44) || (picture >= 60 && picture <= 89);
}

std::vector<BYTE> ReadBmpBits(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return bytes.size() > 54 ? std::vector<BYTE>(bytes.begin() + 54, bytes.end()) : std::vector<BYTE>{};
}

// The source's pictures as decoded, bottom-up BGR rows, from the view's decoder after the run.
std::vector<std::vector<BYTE>>* g_plain = nullptr;
CPictrix* g_decoder = nullptr;
int PlainEvent(int type)
{
    if (type == 1) {
        const BITMAPINFOHEADER h = g_decoder->GetFrameHeader();
        const BYTE* bits = g_decoder->GetFrameBits();
        g_plain->emplace_back(bits, bits + ((h.biWidth * 3 + 3) & ~3) * h.biHeight);
    }
    return 0;
}

std::vector<std::vector<BYTE>> PlainPictures(CPictrix& decoder)
{
    std::vector<std::vector<BYTE>> plain;
    g_plain = &plain;
    g_decoder = &decoder;
    decoder.SetSubtitle(PICTRIX_SUBTITLE_NONE);
    decoder.Seek(0, 0, 2);
    decoder.SetCallback(&PlainEvent);
    while (decoder.DecodeNext())
        decoder.EndStep();
    decoder.EndRun(0);
    g_plain = nullptr;
    return plain;
}

struct BurnCase {
    const char* name;
    int subtitle; // -1: none chosen
    int mode;     // InfoKey::SubMode
    int forcedOnly;
    bool expectBurned;
};

void PrintTo(const BurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class BurnedPictures : public ::testing::TestWithParam<BurnCase>
{
};

// Inside the box the burned pictures hold the subtitle's own colours (every pixel is opaque), the
// rest of every picture is the decoded picture unchanged.
TEST_P(BurnedPictures, HoldTheSubtitleOnItsPicturesAndNothingElse)
{
    const BurnCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("conf/subtitles.mpg"), 0);
    CVistrelView& v = *h.view;
    ASSERT_EQ(v.Decoder().SetSubtitle(c.subtitle), 0);
    h.doc->m_info.m_nSubMode = c.mode;
    h.doc->m_info.m_nSubForced = c.forcedOnly;
    h.doc->m_bOutBMP = TRUE;
    h.Play();
    ASSERT_EQ(v.FrameCount(), 120);
    const std::vector<std::vector<BYTE>> plain = PlainPictures(v.Decoder());
    ASSERT_EQ(plain.size(), 120u);
    const int stride = 720 * 3;
    for (int n = 1; n <= 120; ++n) {
        SCOPED_TRACE(n);
        wchar_t name[64];
        std::swprintf(name, 64, L"subtitles %07d.bmp", n);
        const std::vector<BYTE> bits = ReadBmpBits(h.out / name);
        ASSERT_EQ(bits.size(), plain[n - 1].size());
        const bool burned = c.expectBurned && Shown(n - 1, c.forcedOnly != 0);
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            const BYTE* got = bits.data() + (479 - y) * stride;
            const BYTE* want = plain[n - 1].data() + (479 - y) * stride;
            for (int x = 0; x < 720; ++x) {
                const bool inBox = x >= kBoxX && x < kBoxX + kBoxW && y >= kBoxY && y < kBoxY + kBoxH;
                if (!burned || !inBox) {
                    wrong += std::equal(got + x * 3, got + x * 3 + 3, want + x * 3) ? 0 : 1;
                    continue;
                }
                const bool frame =
                    y < kBoxY + 4 || y >= kBoxY + kBoxH - 4 || x < kBoxX + 8 || x >= kBoxX + kBoxW - 8;
                const BYTE* p = got + x * 3; // blue, green, red
                const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                const bool bar =
                    (p[0] == 255 && p[1] == 0 && p[2] == 0) || (p[0] == 0 && p[1] == 255 && p[2] == 0);
                wrong += (frame ? white : bar) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Play, BurnedPictures,
                         ::testing::Values(BurnCase{"NoneChosen", PICTRIX_SUBTITLE_NONE, 1, 0, false},
                                           BurnCase{"CopiedOnly", 0, 0, 0, false},
                                           BurnCase{"BurnedAll", 0, 1, 0, true},
                                           BurnCase{"BurnedForcedOnly", 0, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Burned before the resize: at half the size the frame's left column is still white.
TEST(BurnedPicturesResized, ScaleWithThePicture)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("conf/subtitles.mpg"), 0);
    CVistrelView& v = *h.view;
    v.SetClipAndOutputSize(v.Clip(), 360, 240);
    ASSERT_EQ(v.Decoder().SetSubtitle(0), 0);
    h.doc->m_info.m_nSubMode = 1;
    h.doc->m_bOutBMP = TRUE;
    h.Play();
    const std::vector<BYTE> bits = ReadBmpBits(h.out / L"subtitles 0000031.bmp");
    ASSERT_EQ(bits.size(), 360u * 3 * 240);
    const int x = (kBoxX + 4) / 2, y = (kBoxY + kBoxH / 2) / 2;
    const BYTE* p = bits.data() + (239 - y) * 360 * 3 + x * 3;
    EXPECT_GT(p[0], 230);
    EXPECT_GT(p[1], 230);
    EXPECT_GT(p[2], 230);
}

// Copied into Matroska: the packets as stored, 0.5 s and 2.0 s after the first picture, shown one second; MP4
// cannot carry them and gets no subtitle track.
TEST(CopiedSubtitles, GoIntoMatroskaWithTheirTimesAndNotIntoMp4)
{
    for (const int container : {Mp4Choice::kMatroska, Mp4Choice::kMp4}) {
        SCOPED_TRACE(container);
        EngineHarness h;
        ASSERT_EQ(h.Open("conf/subtitles.mpg"), 0);
        ASSERT_EQ(h.view->Decoder().SetSubtitle(0), 0);
        h.doc->m_info.m_nSubMode = 0;
        h.doc->m_bOutMP4 = TRUE;
        h.doc->m_info.m_mp4.container = container;
        h.doc->m_info.m_mp4.preset = L"ultrafast";
        h.Play();
        const std::string path = (h.out / (container ? "Enc_subtitles.mkv" : "Enc_subtitles.mp4")).string();
        ASSERT_TRUE(fs::exists(path));
        if (container == Mp4Choice::kMp4) {
            EXPECT_EQ(StreamCount(path, "s"), 0);
            continue;
        }
        ASSERT_EQ(StreamCount(path, "s"), 1);
        std::istringstream packets(RunCapture("ffprobe -v error -select_streams s -show_entries "
                                              "packet=pts_time,duration_time -of csv=p=0 '" +
                                              path + "'"));
        // Against the first picture: the muxer moves everything by the sound encoder's delay.
        const double video = std::stod(RunCapture("ffprobe -v error -select_streams v -show_entries "
                                                  "packet=pts_time -of csv=p=0 -read_intervals %+#1 '" +
                                                  path + "' | sort -n | head -1"));
        const double starts[] = {0.5, 2.0};
        std::string line;
        int n = 0;
        while (std::getline(packets, line)) {
            ASSERT_LT(n, 2) << line;
            double pts = 0, duration = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration), 2) << line;
            EXPECT_NEAR(pts - video, starts[n], 0.002);
            EXPECT_NEAR(duration, 1.0, 0.012);
            ++n;
        }
        EXPECT_EQ(n, 2);
    }
}

} // namespace
