// PCM by events during picture runs: format first, 16-bit stereo at the source rate, the right
// track, aligned to the run's first picture, silence for gaps, as long as the pictures.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

void UseEvents(int track)
{
    Pictrix_SetAudioTrack(track);
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);
    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EVENTS, nullptr), 0);
}

void NoAudio()
{
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
    Pictrix_SetAudioTrack(0);
}

// Audio events come in the order 5 first, then 6 and 7 only.
void ExpectFormatFirst(const RunLog& log)
{
    const auto first =
        std::find_if(log.events.begin(), log.events.end(), [](int e) { return e == 5 || e == 6 || e == 7; });
    ASSERT_NE(first, log.events.end());
    EXPECT_EQ(*first, PICTRIX_EVENT_AUDIO_FORMAT);
    EXPECT_EQ(log.Count(PICTRIX_EVENT_AUDIO_FORMAT), 1);
}

struct TrackCase {
    const char* name;
    const char* file;
    int track;
    double tone;         // Hz of the track's sine
    int frameSize;       // samples per coded audio frame: the allowed length difference
    bool series = false; // the file is the first of a numbered series: open all three
};

class PcmEvents : public testing::TestWithParam<TrackCase>
{
};

TEST_P(PcmEvents, FullRunGivesTheTrackAsLongAsThePictures)
{
    const TrackCase& c = GetParam();
    std::vector<std::string> files{Fixture(c.file)};
    if (c.series)
        files = {Fixture("dvd/VTS_01_1.VOB"), Fixture("dvd/VTS_01_2.VOB"), Fixture("dvd/VTS_01_3.VOB")};
    ASSERT_EQ(OpenSource(files), 0);
    UseEvents(c.track);
    const RunLog log = DecodeRun();
    NoAudio();

    ExpectFormatFirst(log);
    EXPECT_EQ(log.sampleRate, 48000);
    const double seconds = log.pictures.size() / Pictrix_GetFrameRate();
    const auto frames = static_cast<std::int64_t>(log.pcm.size() / 2);
    EXPECT_NEAR(static_cast<double>(frames), seconds * 48000, c.frameSize)
        << log.pictures.size() << " pictures";
    EXPECT_EQ(frames, log.pcmFrames + log.silenceFrames);
    // The track's own tone, in the middle of the run (so track order and downmix are right).
    EXPECT_NEAR(ToneFrequency(log.pcm, 48000, 4 * 48000 < frames ? 3 * 48000 : frames - 4800, 48000), c.tone,
                c.tone * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Pictrix, PcmEvents,
                         testing::Values(TrackCase{"ac3_51", "dvd/whole.vob", 0, 440, 1536},
                                         TrackCase{"ac3_20", "dvd/whole.vob", 1, 660, 1536},
                                         TrackCase{"mpa", "dvd/whole.vob", 2, 880, 1152},
                                         TrackCase{"lpcm", "lpcm.mpg", 0, 500, 1152},
                                         TrackCase{"series", "dvd/VTS_01_1.VOB", 1, 660, 1536, true}),
                         [](const testing::TestParamInfo<TrackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PictrixPcmEvents, DtsTrackIsDecodedToo)
{
    TempDir dir;
    const std::string source = MakeSource(dir, "dts");
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(OpenSource({source}), 0);
    UseEvents(0);
    const RunLog log = DecodeRun();
    NoAudio();
    ExpectFormatFirst(log);
    EXPECT_EQ(log.sampleRate, 48000);
    EXPECT_NEAR(static_cast<double>(log.pcm.size() / 2), log.pictures.size() / 25.0 * 48000, 512);
    EXPECT_NEAR(ToneFrequency(log.pcm, 12000, 60000, 48000), 700, 14);
}

// Picture index of the first white flash at or after `from`, and the first audio sample of the click.
int FlashPicture(const RunLog& log, std::size_t from)
{
    for (std::size_t i = from; i < log.pictures.size(); ++i) {
        const Picture& p = log.pictures[i];
        const std::size_t middle = p.bits.size() / 2;
        if (p.bits[middle] > 200 && p.bits[middle + 1] > 200 && p.bits[middle + 2] > 200)
            return static_cast<int>(i);
    }
    return -1;
}

std::int64_t ClickFrame(const RunLog& log, std::int64_t from)
{
    for (std::size_t i = static_cast<std::size_t>(from); i < log.pcm.size() / 2; ++i)
        if (std::abs(log.pcm[2 * i]) > 3000)
            return static_cast<std::int64_t>(i);
    return -1;
}

// sync.mpg: a white picture and a click at the same instant every 2 s.
TEST(PictrixPcmEvents, ClickAndFlashStayTogetherFromAnyRunStart)
{
    const std::string file = Fixture("sync.mpg");
    const auto probed = ProbePictures(file);
    std::vector<int> intras;
    for (std::size_t i = 0; i < probed.size(); ++i)
        if (probed[i].type == 'I')
            intras.push_back(static_cast<int>(i));
    ASSERT_GE(intras.size(), 4u);
    ASSERT_EQ(OpenSource({file}), 0);
    for (const int startPicture : {intras[0], intras[1], intras[3]}) {
        const auto pos = static_cast<std::uint64_t>(probed[startPicture].pos);
        Pictrix_Seek(static_cast<std::uint32_t>(pos), 0, 300);
        UseEvents(0);
        RunOptions options;
        options.keepBits = true;
        const RunLog log = DecodeRun(options);
        NoAudio();
        const double fps = Pictrix_GetFrameRate();
        for (const int flashAt : {60, 120}) { // pictures at 2 s and 4 s
            if (flashAt < startPicture)
                continue;
            const int flash = FlashPicture(log, static_cast<std::size_t>(flashAt - startPicture - 5));
            ASSERT_EQ(flash, flashAt - startPicture) << "start " << startPicture;
            const std::int64_t click = ClickFrame(log, static_cast<std::int64_t>((flash - 5) / fps * 48000));
            ASSERT_GE(click, 0);
            // Within one picture (1601 samples at 29.97 fps).
            EXPECT_NEAR(static_cast<double>(click), flash / fps * 48000, 48000 / fps)
                << "start " << startPicture << ", flash " << flashAt;
        }
    }
}

TEST(PictrixPcmEvents, LeadingGapBecomesSilence)
{
    TempDir dir;
    const std::string source = MakeSource(dir, "gap");
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(OpenSource({source}), 0);
    UseEvents(0);
    const RunLog log = DecodeRun();
    NoAudio();
    ExpectFormatFirst(log);
    // The audio starts 1 s after the first picture: that second comes as silence events first.
    const auto firstAudio =
        std::find_if(log.events.begin(), log.events.end(), [](int e) { return e == 6 || e == 7; });
    ASSERT_NE(firstAudio, log.events.end());
    EXPECT_EQ(*firstAudio, PICTRIX_EVENT_SILENCE);
    EXPECT_NEAR(static_cast<double>(log.silenceFrames), 48000 * (1.529978 - 0.54), 48);
    EXPECT_NEAR(static_cast<double>(log.pcm.size() / 2), log.pictures.size() / 25.0 * 48000, 1152);
    EXPECT_NEAR(ToneFrequency(log.pcm, 60000, 120000, 48000), 700, 14);
}

} // namespace

namespace
{

// A run placed on an I-frame by a Seek has sound from its first picture on, without silence.
TEST(PictrixPcmEvents, SeekToAnIntraStartsWithSound)
{
    const std::string file = Fixture("dvd/whole.vob");
    const auto probed = ProbePictures(file);
    ASSERT_EQ(OpenSource({file}), 0);
    for (const int intra : {0, 15, 90}) {
        ASSERT_EQ(probed[intra].type, 'I');
        Pictrix_Seek(static_cast<std::uint32_t>(probed[intra].pos), 0, 2);
        UseEvents(0);
        RunOptions options;
        options.maxPictures = 30;
        const RunLog log = DecodeRun(options);
        NoAudio();
        EXPECT_EQ(log.silenceFrames, 0) << "I-frame " << intra;
        // Audio is handed out up to the end of the latest picture.
        EXPECT_NEAR(static_cast<double>(log.pcmFrames), 30 / Pictrix_GetFrameRate() * 48000, 1536)
            << "I-frame " << intra;
    }
}

} // namespace
