// MP4 and Matroska outputs of a play: the codecs, picture count, display shape and audio/video
// durations that ffprobe reads for each container and codec, in one pass and in two; a two-pass
// run near its target bitrate with its statistics removed after; settings the encoder refuses;
// unfiltered pictures that reach the encoder as they were decoded.
#include "EngineHarness.h"

#include "DeinterlaceMode.h"
#include "mp4/EncMp4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace
{

constexpr double kFrame = 1.0 / 29.97;

std::string Probe(const std::string& path, const std::string& stream, const std::string& entry)
{
    std::string text = RunCapture("ffprobe -v error -select_streams " + stream +
                                  " -show_entries stream=" + entry + " -of csv=p=0 '" + path + "'");
    text.erase(text.find_last_not_of(" \n") + 1);
    return text;
}

// Plays source (at the output size given, when not 0) into an MP4 or Matroska file; its path.
std::string Encode(EngineHarness& h, const std::string& source, const Mp4Choice& choice, int width = 0,
                   int height = 0)
{
    EXPECT_EQ(h.Open(source), 0);
    if (width != 0)
        h.view->SetClipAndOutputSize(h.view->Clip(), width, height);
    h.doc->m_bOutMP4 = TRUE;
    h.doc->m_info.m_mp4 = choice;
    h.Play();
    EXPECT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    return (h.out / ("Enc_" + fs::path(source).stem().string() + (choice.container ? ".mkv" : ".mp4")))
        .string();
}

struct Mp4Case {
    const char* name;
    int container;
    int codec;
    bool twoPass;
    const char* codecName;
    int width, height;   // output size; 0: the source's
    const char* coded;   // the stream's size
    const char* display; // its display aspect; "": not checked
};

void PrintTo(const Mp4Case& c, std::ostream* os)
{
    *os << c.name;
}

class Mp4Output : public ::testing::TestWithParam<Mp4Case>
{
};

TEST_P(Mp4Output, KeepsCodecsPicturesDisplayShapeAndSync)
{
    const Mp4Case& c = GetParam();
    Mp4Choice choice;
    choice.container = c.container;
    choice.codec = c.codec;
    choice.preset = L"ultrafast";
    if (c.twoPass) {
        choice.rateMode = Mp4Choice::kTargetBitrate;
        choice.bitrate = 800;
        choice.twoPass = 1;
    }
    EngineHarness h;
    const std::string path = Encode(h, "wide.mpg", choice, c.width, c.height);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(Probe(path, "v:0", "codec_name"), c.codecName);
    EXPECT_EQ(Probe(path, "a:0", "codec_name"), "aac");
    const std::pair<int, int> size = VideoSize(path);
    EXPECT_EQ(std::to_string(size.first) + "x" + std::to_string(size.second), c.coded);
    if (*c.display) {
        EXPECT_EQ(Probe(path, "v:0", "display_aspect_ratio"), c.display);
    }
    EXPECT_GT(h.view->FrameCount(), 25);
    EXPECT_EQ(DecodedFrames(path), h.view->FrameCount());
    const double video = StreamDuration(path, "v");
    const double audio = StreamDuration(path, "a");
    // Matroska has no field for the AAC encoder's delay: both streams start that much later.
    const double videoStart = std::atof(Probe(path, "v:0", "start_time").c_str());
    EXPECT_NEAR(video - videoStart, h.view->FrameCount() * kFrame, kFrame / 2);
    EXPECT_LE(std::fabs(video - audio), kFrame) << "video " << video << " s, audio " << audio << " s";
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_NE(h.host.messages[0].text.find(fs::path(path).wstring()), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, Mp4Output,
    ::testing::Values(
        Mp4Case{"Mp4H264", Mp4Choice::kMp4, Mp4Choice::kH264, false, "h264", 0, 0, "720x480", "16:9"},
        Mp4Case{"MkvH264", Mp4Choice::kMatroska, Mp4Choice::kH264, false, "h264", 0, 0, "720x480", "16:9"},
        Mp4Case{"Mp4Hevc", Mp4Choice::kMp4, Mp4Choice::kHevc, false, "hevc", 0, 0, "720x480", "16:9"},
        Mp4Case{"MkvHevc", Mp4Choice::kMatroska, Mp4Choice::kHevc, false, "hevc", 0, 0, "720x480", "16:9"},
        Mp4Case{"Mp4H264TwoPasses", Mp4Choice::kMp4, Mp4Choice::kH264, true, "h264", 0, 0, "720x480", "16:9"},
        Mp4Case{"MkvHevcTwoPasses", Mp4Choice::kMatroska, Mp4Choice::kHevc, true, "hevc", 0, 0, "720x480",
                "16:9"},
        // 4:2:0 needs even sides: the last column and row are repeated.
        Mp4Case{"Mp4H264OddSize", Mp4Choice::kMp4, Mp4Choice::kH264, false, "h264", 353, 241, "354x242", ""},
        Mp4Case{"MkvHevcOddSize", Mp4Choice::kMatroska, Mp4Choice::kHevc, false, "hevc", 353, 241, "354x242",
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The MD5 of every picture of the file's first video stream, decoded to 4:2:0.
std::vector<std::string> PictureSums(const std::string& path)
{
    std::istringstream lines(
        RunCapture("ffmpeg -v error -i '" + path + "' -map 0:v:0 -pix_fmt yuv420p -f framemd5 -"));
    std::vector<std::string> sums;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            sums.push_back(line.substr(line.find_last_of(", ") + 1));
    return sums;
}

// Coded losslessly, an unfiltered play gives back the decoder's pictures bit for bit: they skip the
// round trip through RGB, also when automatic deinterlacing finds a progressive source. A luminance
// change or the doubling filter has to go through it.
TEST(Mp4Pictures, UnfilteredOnesReachTheEncoderAsDecoded)
{
    const struct {
        const char* name;
        std::function<void(EngineHarness&)> setup;
        bool asDecoded;
    } cases[] = {
        {"unfiltered", [](EngineHarness&) {}, true},
        {"luminance", [](EngineHarness& h) { h.view->Filter().SetLumiParam(40, 0); }, false},
        {"automatic", [](EngineHarness& h) { h.doc->m_info.m_nInterLaced = deinterlace::kAutomatic; }, true},
        {"doubling", [](EngineHarness& h) { h.doc->m_info.m_nInterLaced = deinterlace::kDoubling; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mp4Choice choice;
        choice.crf = 0;
        choice.preset = L"ultrafast";
        EngineHarness h;
        c.setup(h);
        const std::string path = Encode(h, "noaudio.mpg", choice);
        const std::vector<std::string> source = PictureSums(Fixture("noaudio.mpg"));
        const std::vector<std::string> encoded = PictureSums(path);
        ASSERT_FALSE(source.empty());
        ASSERT_EQ(encoded.size(), source.size());
        EXPECT_EQ(encoded == source, c.asDecoded);
    }
}

// The temporary folder pointed into the test's own for one test.
class TempDirFor
{
  public:
    explicit TempDirFor(const fs::path& folder)
    {
        fs::create_directories(folder);
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempDirFor()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    bool m_had = false;
    std::string m_old;
};

TEST(Mp4TwoPasses, ReachTheTargetBitrateAndRemoveTheirStatistics)
{
    EngineHarness h;
    const fs::path tmp = h.temp / "tmp";
    TempDirFor useTmp(tmp);
    Mp4Choice choice;
    choice.rateMode = Mp4Choice::kTargetBitrate;
    choice.bitrate = 1500;
    choice.twoPass = 1;
    int firstPassPictures = 0;
    bool statsDuringFirstPass = false;
    h.host.onPump = [&] {
        if (h.view->Mp4().IsFirstPass()) {
            ++firstPassPictures;
            statsDuringFirstPass = statsDuringFirstPass || !fs::is_empty(tmp);
        }
    };
    const std::string path = Encode(h, "dvd/VTS_01_1.VOB", choice);
    EXPECT_EQ(firstPassPictures, h.view->FrameCount()) << "the first pass runs the whole source";
    EXPECT_TRUE(statsDuringFirstPass);
    EXPECT_TRUE(fs::is_empty(tmp)) << "the statistics are removed after the run";
    const double bits = std::atof(Probe(path, "v:0", "bit_rate").c_str());
    EXPECT_NEAR(bits / 1000.0, choice.bitrate, choice.bitrate * 0.05) << path;
}

TEST(Mp4Settings, ThatTheEncoderRefusesEndThePlayWithItsErrorAndNoFile)
{
    EngineHarness h;
    Mp4Choice choice;
    choice.preset = L"sideways";
    ASSERT_EQ(h.Open("wide.mpg"), 0);
    h.doc->m_bOutMP4 = TRUE;
    h.doc->m_info.m_mp4 = choice;
    h.Play();
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_NE(h.host.errorBoxes[0].text.find(L"3103"), std::wstring::npos)
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    EXPECT_TRUE(h.OutputFiles().empty());
}

} // namespace
