// Extraction runs: audio-only, unconverted files equal to ffmpeg's stream copy, PCM by events
// with the WAV name.
#include "Harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

struct RawCase {
    const char* name;
    const char* file; // fixture, or "dts" for a source made here
    int track;
    const char* extension;
    const char* ffmpegFormat;
};

class RawExtraction : public testing::TestWithParam<RawCase>
{
};

TEST_P(RawExtraction, WritesTheStreamAsFfmpegCopiesIt)
{
    const RawCase& c = GetParam();
    TempDir dir;
    const std::string source = std::string(c.file) == "dts" ? MakeSource(dir, "dts") : Fixture(c.file);
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(OpenSource({source}), 0);
    const std::string base = dir.File("out");
    Pictrix_SetAudioTrack(c.track);
    Pictrix_SetAudioMode(PICTRIX_MODE_RAW);
    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, base.c_str()), 0);
    EXPECT_STREQ(Pictrix_GetAudioFileName(), (base + c.extension).c_str());
    EXPECT_NE(Pictrix_IsAudioOnly(), 0);
    Pictrix_Seek(0, 0, 300);
    const RunLog log = DecodeRun();
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr); // closes the file
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);
    Pictrix_SetAudioTrack(0);

    EXPECT_TRUE(log.audioOnly);
    EXPECT_EQ(log.Count(PICTRIX_EVENT_PICTURE), 0);
    EXPECT_EQ(log.Count(PICTRIX_EVENT_PCM), 0);
    EXPECT_EQ(log.Count(PICTRIX_EVENT_RUN_END), 1);
    ASSERT_FALSE(log.positions.empty());
    for (std::size_t i = 1; i < log.positions.size(); ++i)
        ASSERT_GE(log.positions[i], log.positions[i - 1]);
    EXPECT_LT(log.positions.back(), Pictrix_GetStatus()->streamLength);

    const std::string reference = dir.File("reference");
    ASSERT_TRUE(Shell("ffmpeg -v error -nostdin -i '" + source + "' -map 0:a:" + std::to_string(c.track) +
                      " -c copy -f " + c.ffmpegFormat + " '" + reference + "'"));
    const auto expected = ReadFile(reference);
    const auto written = ReadFile(base + c.extension);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the extracted bytes differ from ffmpeg's copy";
}

INSTANTIATE_TEST_SUITE_P(Pictrix, RawExtraction,
                         testing::Values(RawCase{"ac3_51", "dvd/whole.vob", 0, ".ac3", "ac3"},
                                         RawCase{"ac3_20", "dvd/whole.vob", 1, ".ac3", "ac3"},
                                         RawCase{"mpa", "dvd/whole.vob", 2, ".mpa", "mp2"},
                                         RawCase{"lpcm", "lpcm.mpg", 0, ".pcm", "s16be"},
                                         RawCase{"dts", "dts", 0, ".dts", "dts"}),
                         [](const testing::TestParamInfo<RawCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PictrixRawExtraction, RefusesWithoutPathTrackOrWritableFile)
{
    TempDir dir;
    ASSERT_EQ(OpenSource({Fixture("noaudio.mpg")}), 0);
    Pictrix_SetAudioMode(PICTRIX_MODE_RAW);
    EXPECT_NE(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, nullptr), 0);
    EXPECT_NE(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, dir.File("x").c_str()), 0); // no track 0 here
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    EXPECT_NE(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, dir.File("missing/x").c_str()), 0);
    // Still an extraction: the run stays audio-only and shows no picture.
    EXPECT_NE(Pictrix_IsAudioOnly(), 0);
    Pictrix_Seek(0, 0, 300);
    EXPECT_EQ(DecodeRun().Count(PICTRIX_EVENT_PICTURE), 0);
    EXPECT_NE(Pictrix_SetAudioOutput(7, nullptr), 0);
    EXPECT_EQ(Pictrix_IsAudioOnly(), 0);
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);
}

// /dev/full takes the open and refuses every byte, as a full disk does.
TEST(PictrixRawExtraction, AFileThatCannotBeWrittenEndsTheRunAndEndRunSaysSo)
{
    TempDir dir;
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    const std::string base = dir.File("full");
    ASSERT_EQ(::symlink("/dev/full", (base + ".ac3").c_str()), 0);
    Pictrix_SetAudioMode(PICTRIX_MODE_RAW);
    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, base.c_str()), 0);
    Pictrix_Seek(0, 0, 300);
    const RunLog failed = DecodeRun();
    EXPECT_NE(failed.endRun, 0);
    EXPECT_EQ(failed.Count(PICTRIX_EVENT_RUN_END), 1);
    EXPECT_LT(failed.positions.back(), Pictrix_GetStatus()->streamLength / 2) << "ended at the failure";

    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, dir.File("fine").c_str()), 0);
    Pictrix_Seek(0, 0, 300);
    EXPECT_EQ(DecodeRun().endRun, 0) << "a new extraction starts clean";
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);
}

// An extraction reads only its track once under way, its time moving only on; a play that goes on
// from where it stopped shows pictures again, from the next I-frame on.
TEST(PictrixRawExtraction, APlayAfterAStoppedExtractionShowsPicturesAgain)
{
    TempDir dir;
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    const std::uint64_t quarter = Pictrix_GetStatus()->streamLength / 4;
    Pictrix_SetAudioMode(PICTRIX_MODE_RAW);
    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, dir.File("part").c_str()), 0);
    Pictrix_Seek(0, 0, 300);
    unsigned seconds = 0;
    while (StatusPosition() < quarter) {
        ASSERT_NE(Pictrix_DecodeNext(), 0) << "the extraction ended before a quarter of the stream";
        ASSERT_GE(Pictrix_GetTimeSeconds(), seconds) << "the time shown fell back";
        seconds = Pictrix_GetTimeSeconds();
    }
    EXPECT_GT(seconds, 0u);
    const std::uint64_t stopped = StatusPosition();
    Pictrix_EndStep();
    Pictrix_EndRun(1);
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);

    RunOptions options;
    options.maxPictures = 3;
    const RunLog play = DecodeRun(options);
    EXPECT_FALSE(play.audioOnly);
    ASSERT_EQ(play.pictures.size(), 3u);
    for (const Picture& picture : play.pictures)
        EXPECT_GT(picture.pos, stopped);
}

TEST(PictrixPcmExtraction, SendsPcmEventsWithoutPicturesAndNamesTheWav)
{
    TempDir dir;
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    const RunLog pictures = DecodeRun();
    const std::string base = dir.File("movie");
    Pictrix_SetAudioTrack(2);
    Pictrix_SetAudioMode(PICTRIX_MODE_PCM);
    ASSERT_EQ(Pictrix_SetAudioOutput(PICTRIX_AUDIO_EXTRACT, base.c_str()), 0);
    EXPECT_STREQ(Pictrix_GetAudioFileName(), (base + ".wav").c_str());
    Pictrix_Seek(0, 0, 300);
    const RunLog log = DecodeRun();
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
    Pictrix_SetAudioTrack(0);

    EXPECT_TRUE(log.audioOnly);
    EXPECT_EQ(log.Count(PICTRIX_EVENT_PICTURE), 0);
    EXPECT_EQ(log.events.front(), PICTRIX_EVENT_POSITION);
    EXPECT_EQ(log.sampleRate, 48000);
    // From the first picture to the end of the track (the MPEG audio track ends with the video).
    EXPECT_NEAR(static_cast<double>(log.pcm.size() / 2),
                pictures.pictures.size() / Pictrix_GetFrameRate() * 48000, 1152);
    EXPECT_NEAR(ToneFrequency(log.pcm, 48000, 96000, 48000), 880, 18);
    EXPECT_EQ(Pictrix_GetAudioFileName(), std::string());
}

} // namespace
