// CEncAVI2 end to end: files from every kind of compressor, with and without audio, read back by
// ffprobe; the silence fill; Close in any state.
#include "AviTestKit.h"
#include "VfwCompressorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace
{

struct CodecCase {
    const char* name;
    FOURCC handler;
    const char* codec;  // as ffprobe names it
    bool everyFrameKey; // else a key frame every keyFrame frames
};

const CodecCase kCodecs[] = {
    {"DIB", FourCC("DIB "), "rawvideo", true}, {"MJPG", FourCC("MJPG"), "mjpeg", true},
    {"FMP4", FourCC("FMP4"), "mpeg4", false},  {"FFV1", FourCC("FFV1"), "ffv1", false},
    {"H264", FourCC("H264"), "h264", false},
};

struct AudioCase {
    const char* name;
    AudioKind kind;
    const char* codec;
    double tolerance; // seconds: one codec frame, plus the encoder's start delay for MP3
};

const AudioCase kAudio[] = {
    {"NoAudio", AudioKind::None, "", 0},
    {"Pcm", AudioKind::Pcm, "pcm_s16le", 1.0 / 48000},
    // The MP3 encoder puts 1105 samples of delay in front of the audio; AVI cannot say so.
    {"Mp3", AudioKind::Mp3, "mp3", (1152.0 + 1105.0) / 48000},
};

void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}
void PrintTo(const AudioCase& a, std::ostream* os)
{
    *os << a.name;
}

class AviFiles : public testing::TestWithParam<std::tuple<CodecCase, AudioCase>>
{
};

TEST_P(AviFiles, FfprobeReadsFramesRateKeysAndAudioLength)
{
    const CodecCase& c = std::get<0>(GetParam());
    const AudioCase& a = std::get<1>(GetParam());
    if (c.handler != FourCC("DIB ") && !VfwFindCodec(c.handler))
        GTEST_SKIP() << c.name << " is not in this libavcodec build";
    AviRun run;
    run.handler = c.handler;
    run.frames = 30;
    run.keyFrame = 7;
    run.audio = a.kind;
    run.audioSeconds = 0.4; // shorter than the 1.001 s of video: Close fills the rest
    const std::string path = TestFolder() + "/out.avi";
    ASSERT_EQ(WriteAvi(path, run), 0);

    const auto v = ProbeStream(path, "v:0", "codec_name,width,height,r_frame_rate,avg_frame_rate");
    EXPECT_EQ(v.at("codec_name"), c.codec);
    EXPECT_EQ(v.at("width"), "160");
    EXPECT_EQ(v.at("height"), "120");
    EXPECT_EQ(v.at("avg_frame_rate"), "30000/1001");
    EXPECT_EQ(v.at("r_frame_rate"), "30000/1001");
    const std::vector<std::string> flags = ProbePacketFlags(path, "v:0");
    ASSERT_EQ(flags.size(), 30u);
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i].find('K') != std::string::npos, c.everyFrameKey || i % 7 == 0) << "frame " << i;

    const double videoSeconds = 30 * 1001.0 / 30000;
    if (a.kind == AudioKind::None) {
        EXPECT_TRUE(ProbeStream(path, "a", "codec_name").empty());
        return;
    }
    const auto s = ProbeStream(path, "a:0", "codec_name,sample_rate,channels");
    EXPECT_EQ(s.at("codec_name"), a.codec);
    EXPECT_EQ(s.at("sample_rate"), "48000");
    EXPECT_EQ(s.at("channels"), "2");
    EXPECT_NEAR(ProbeStreamEndSeconds(path, "a:0"), videoSeconds, a.tolerance + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(CodecsAndAudio, AviFiles,
                         testing::Combine(testing::ValuesIn(kCodecs), testing::ValuesIn(kAudio)),
                         [](const testing::TestParamInfo<AviFiles::ParamType>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// Odd frame sizes, as the resize dialog allows them: Motion JPEG and the MPEG-4 Part 2 encoders code
// them as they are, x264 and Xvid one repeated column or row larger; every frame decodes.
TEST(AviOddSizes, EveryCompressorWritesFramesThatDecode)
{
    const struct {
        const char* name;
        FOURCC handler;
        bool padded;
    } codecs[] = {
        {"MJPG", FourCC("MJPG"), false}, {"FMP4", FourCC("FMP4"), false}, {"DIV3", FourCC("DIV3"), false},
        {"H264", FourCC("H264"), true},  {"XVID", FourCC("XVID"), true},
    };
    const std::pair<int, int> sizes[] = {{175, 144}, {176, 143}, {175, 143}, {33, 17}};
    for (const auto& c : codecs) {
        if (!VfwFindCodec(c.handler))
            continue;
        for (const auto& [width, height] : sizes) {
            const std::string name =
                std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height);
            AviRun run;
            run.handler = c.handler;
            run.frames = 5;
            run.width = width;
            run.height = height;
            const std::string path = TestFolder() + "/odd.avi";
            ASSERT_EQ(WriteAvi(path, run), 0) << name;
            const auto v = ProbeStream(path, "v:0", "width,height");
            EXPECT_EQ(v.at("width"), std::to_string(c.padded ? width + (width & 1) : width)) << name;
            EXPECT_EQ(v.at("height"), std::to_string(c.padded ? height + (height & 1) : height)) << name;
            const std::string decoded =
                RunCommand("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                           "stream=nb_read_frames -of default=nw=1:nk=1 '" +
                           path + "'");
            EXPECT_EQ(std::atoi(decoded.c_str()), run.frames) << name;
        }
    }
}

// 40 frames at 25 fps with 1.5 s of 48 kHz 16-bit stereo: Close appends 4800 frames of silence.
TEST(AviSilenceFill, PadsAudioToTheVideoLength)
{
    struct Case {
        const char* name;
        int frames;
        double audioSeconds;
        long long expectedAudioFrames;
    };
    const Case cases[] = {
        {"fill", 40, 1.5, 72000 + 4800},
        {"audio longer than video: unchanged", 40, 2.0, 96000},
        {"no frames: no fill", 0, 0.5, 24000},
    };
    for (const Case& c : cases) {
        AviRun run;
        run.frames = c.frames;
        run.rate = 250000;
        run.audio = AudioKind::Pcm;
        run.audioSeconds = c.audioSeconds;
        const std::string path = TestFolder() + "/fill" + std::to_string(c.frames) + "_" +
                                 std::to_string(static_cast<int>(c.audioSeconds * 10)) + ".avi";
        ASSERT_EQ(WriteAvi(path, run), 0) << c.name;
        ASSERT_EQ(ProbeStream(path, "a:0", "time_base").at("time_base"), "1/48000") << c.name;
        EXPECT_EQ(ProbeStreamEnd(path, "a:0"), c.expectedAudioFrames) << c.name;
    }
}

// Codecs that keep a data rate keep the one set, whatever their rate-control choice: three seconds
// at a low rate come out near that rate, and a high rate leaves room for a much larger file.
TEST(AviDataRate, FileSizeFollowsTheRateForCodecsThatKeepOne)
{
    const struct {
        FOURCC handler;
        int low; // kilobytes per second
        int high;
    } cases[] = {{FourCC("FMP4"), 100, 2000}, {FourCC("DIV3"), 100, 2000}, {FourCC("H264"), 40, 2000}};
    for (const auto& c : cases) {
        if (!VfwFindCodec(c.handler))
            continue; // not in this libavcodec build; FMP4 always is
        std::uintmax_t bytes[2] = {};
        const int rates[2] = {c.low, c.high};
        for (int i = 0; i < 2; ++i) {
            AviRun run;
            run.handler = c.handler;
            run.width = 320;
            run.height = 240;
            run.frames = 90;
            run.rate = 300000;
            run.dataRate = rates[i];
            const std::string path =
                TestFolder() + "/rate_" + std::to_string(c.handler) + "_" + std::to_string(rates[i]) + ".avi";
            ASSERT_EQ(WriteAvi(path, run), 0) << c.handler;
            bytes[i] = std::filesystem::file_size(path);
        }
        const double lowTarget = 3 * c.low * 1024.0;
        EXPECT_LT(static_cast<double>(bytes[0]), lowTarget * 1.5) << c.handler;
        EXPECT_GT(static_cast<double>(bytes[0]), lowTarget * 0.5) << c.handler;
        EXPECT_GT(static_cast<double>(bytes[1]), bytes[0] * 1.8) << c.handler;
    }
}

TEST(AviClose, TwiceOrWithoutOpenIsHarmless)
{
    CEncAVI2 unopened;
    unopened.Close();
    unopened.Close();
    EXPECT_EQ(unopened.FramesWritten(), 0);

    const std::string dir = TestFolder();
    const std::string path = dir + "/twice.avi";
    CEncAVI2 avi;
    const BITMAPINFOHEADER bi = FrameHeader(64, 48);
    ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 250000), 0);
    const std::vector<BYTE> frame = MakeFrame(bi, 0);
    ASSERT_EQ(avi.WriteFrame(frame.data()), 0);
    ASSERT_EQ(avi.WriteFrame(frame.data()), 0);
    avi.Close();
    avi.Close();
    EXPECT_EQ(avi.FramesWritten(), 0);
    EXPECT_EQ(ProbePacketFlags(path, "v:0").size(), 2u);
    // The object opens again after Close, and an existing file is replaced.
    ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 250000), 0);
    ASSERT_EQ(avi.WriteFrame(frame.data()), 0);
    // Opening again while open finishes the first file.
    const std::string second = dir + "/second.avi";
    ASSERT_EQ(avi.Open(ToWide(second).c_str(), &bi, 250000), 0);
    EXPECT_EQ(ProbePacketFlags(path, "v:0").size(), 1u);
    avi.Close();
    EXPECT_EQ(ProbePacketFlags(second, "v:0").size(), 0u);
}

TEST(AviAudioChooser, CancelReturnsMinusTwoAndCreatesNoAudioStream)
{
    ScriptedChooser chooser;
    chooser.Want(0, 0, 0);
    const std::string path = TestFolder() + "/cancel.avi";
    CEncAVI2 avi;
    const BITMAPINFOHEADER bi = FrameHeader(64, 48);
    ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 250000), 0);
    avi.SetAudioInput(48000, 16, 2);
    EXPECT_EQ(avi.ChooseAudioFormat(nullptr), -2);
    EXPECT_FALSE(avi.HasAudioStream());
    avi.Close();
}

TEST(AviAudioChooser, ChoiceIsStoredAndRestoredForTheNextRun)
{
    ScriptedChooser chooser;
    chooser.Want(WAVE_FORMAT_MPEGLAYER3, 48000, 2, 0, 16000);
    CEncAVI2 avi;
    const BITMAPINFOHEADER bi = FrameHeader(64, 48);
    avi.SetAudioInput(48000, 16, 2);
    ASSERT_EQ(avi.ChooseAudioFormat(nullptr), 0);
    ASSERT_NE(avi.GetSetting().GetAudioFormat(), nullptr);
    EXPECT_EQ(avi.GetSetting().GetAudioFormat()->wFormatTag, WAVE_FORMAT_MPEGLAYER3);
    // The next run restores the stored choice without asking.
    const std::string path = TestFolder() + "/restored.avi";
    ASSERT_EQ(avi.Open(ToWide(path).c_str(), &bi, 250000), 0);
    avi.SetAudioInput(48000, 16, 2);
    ASSERT_EQ(avi.CreateAudioStream(), 0);
    const std::vector<short> pcm = StereoTone(48000, 4800);
    ASSERT_EQ(avi.WriteAudio(reinterpret_cast<const BYTE*>(pcm.data()), 4800 * 4), 0);
    avi.Close();
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(ProbeStream(path, "a:0", "codec_name").at("codec_name"), "mp3");
}

} // namespace
