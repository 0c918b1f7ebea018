// Transport streams: the container told by content, programmes, damaged packets.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{

int PictureCount()
{
    return static_cast<int>(DecodeRun().pictures.size());
}

// A copy of a transport stream without every n-th packet of a PID after the first 200 packets.
std::string WithLostPackets(const TempDir& dir, const std::string& file, int pid, int every)
{
    const std::string out = dir.File("lost.ts");
    const std::string script =
        "perl -e 'binmode STDIN; binmode STDOUT; my ($n, $v) = (0, 0); while (read(STDIN, my $p, 188) == "
        "188) { my $pid = ((ord(substr($p, 1, 1)) & 0x1f) << 8) | ord(substr($p, 2, 1)); $n++; if ($pid == " +
        std::to_string(pid) + " && $n > 200 && ++$v % " + std::to_string(every) +
        " == 0) { next } print $p }' < '" + file + "' > '" + out + "'";
    return Shell(script) ? out : std::string();
}

} // namespace

// The name says nothing: a program stream called .ts and a transport stream called .mpg or .vob
// open with all their pictures.
TEST(PictrixTransport, ContainerIsToldByContentNotByName)
{
    const TempDir dir;
    const struct {
        const char* source;
        const char* name;
        int pictures;
    } cases[] = {{"conf/ac3_20.mpg", "program.ts", 90},
                 {"conf/ts/ac3.ts", "transport.mpg", 90},
                 {"conf/ts/ac3.m2ts", "VTS_01_1.VOB", 90},
                 {"conf/ts/ac3.m2ts", "packets.m2ts", 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = dir.File(c.name);
        fs::copy_file(Fixture(c.source), copy, fs::copy_options::overwrite_existing);
        ASSERT_EQ(OpenSource({copy}), 0);
        EXPECT_EQ(PictureCount(), c.pictures);
    }
}

// Two programmes, numbered 1 and 2: the first with video opens unless another is chosen by its
// number; the chosen one's pictures and only its sound are read.
TEST(PictrixTransport, ProgrammeChoiceOpensThatProgrammesStreams)
{
    const std::string file = Fixture("conf/ts/two.ts");
    const struct {
        int choice;
        int opened, width, height;
        const char* track;
        const char* map;
        int pictures;
    } cases[] = {{0, 1, 352, 240, "MPEG Audio 2ch 48000Hz 224kbps", "0:p:1:v", 60},
                 {2, 2, 720, 480, "AC-3 2ch 48000Hz 192kbps", "0:p:2:v", 90},
                 {1, 1, 352, 240, "MPEG Audio 2ch 48000Hz 224kbps", "0:p:1:v", 60},
                 {7, 1, 352, 240, "MPEG Audio 2ch 48000Hz 224kbps", "0:p:1:v", 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        Pictrix_SetProgramme(c.choice);
        ASSERT_EQ(OpenSource({file}), 0);
        EXPECT_EQ(Pictrix_GetProgrammeCount(), 2);
        EXPECT_EQ(Pictrix_GetProgrammeNumber(0), 1);
        EXPECT_EQ(Pictrix_GetProgrammeNumber(1), 2);
        EXPECT_EQ(Pictrix_GetProgramme(), c.opened);
        char text[PICTRIX_TEXT_BYTES];
        Pictrix_GetTrackText(0, text);
        EXPECT_STREQ(text, c.track);
        Pictrix_GetTrackText(1, text);
        EXPECT_STREQ(text, "") << "another programme's sound is no track";

        RunOptions options;
        options.keepBits = true;
        const RunLog log = DecodeRun(options);
        ASSERT_EQ(static_cast<int>(log.pictures.size()), c.pictures);
        FfmpegPictures reference(file, c.width, c.height, std::string("-map ") + c.map);
        std::vector<std::uint8_t> expected;
        for (std::size_t i = 0; i < log.pictures.size(); ++i) {
            ASSERT_TRUE(reference.Next(expected)) << "ffmpeg ended at " << i;
            ASSERT_EQ(MaxDifference(log.pictures[i], expected), 0) << "picture " << i;
        }
    }
    Pictrix_SetProgramme(0);
    ASSERT_EQ(OpenSource({Fixture("conf/ac3_20.mpg")}), 0);
    EXPECT_EQ(Pictrix_GetProgrammeCount(), 1) << "a program stream is one programme";
}

// A sequence header with another size inside one stream is a seam: the decoder gives out every
// picture of the old size before the first of the new (FFmpeg's own decode of the whole stream loses
// one), so the pictures are those of the two recordings decoded apart.
TEST(PictrixTransport, ASizeChangeInsideTheStreamLosesNoPicture)
{
    ASSERT_EQ(OpenSource({Fixture("conf/ts/sizechange.ts")}), 0);
    RunOptions options;
    options.keepBits = true;
    const RunLog log = DecodeRun(options);
    ASSERT_EQ(log.pictures.size(), 100u);
    FfmpegPictures first(Fixture("conf/ts/qcif.ts"), 176, 144);
    FfmpegPictures second(Fixture("conf/ts/noaudio.ts"), 352, 240);
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < log.pictures.size(); ++i) {
        ASSERT_TRUE((i < 25 ? first : second).Next(expected)) << "picture " << i;
        ASSERT_EQ(MaxDifference(log.pictures[i], expected), 0) << "picture " << i;
    }
}

// Lost video packets are counted once however often they are read, and every picture still comes
// out; lost sound is skipped and its time filled with silence, so the sound keeps its length.
TEST(PictrixTransport, DamagedPacketsAreCountedAndSoundIsSkipped)
{
    ASSERT_EQ(OpenSource({Fixture("conf/ts/ac3.ts")}), 0);
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_EVENTS, nullptr);
    const RunLog clean = DecodeRun();
    EXPECT_EQ(Pictrix_GetDamagedCount(), 0);

    ASSERT_EQ(OpenSource({Fixture("conf/ts/lost.ts")}), 0);
    EXPECT_EQ(PictureCount(), 90);
    const int damaged = Pictrix_GetDamagedCount();
    EXPECT_GT(damaged, 0);
    EXPECT_LE(damaged, 90);
    Pictrix_Seek(0, 0, 0);
    EXPECT_EQ(PictureCount(), 90);
    EXPECT_EQ(Pictrix_GetDamagedCount(), damaged) << "read twice, counted once";

    const TempDir dir;
    const std::string lostSound = WithLostPackets(dir, Fixture("conf/ts/ac3.ts"), 0x101, 100);
    ASSERT_FALSE(lostSound.empty());
    ASSERT_EQ(OpenSource({lostSound}), 0);
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_EVENTS, nullptr);
    const RunLog log = DecodeRun();
    EXPECT_GT(Pictrix_GetDamagedCount(), 0);
    EXPECT_GT(log.silenceFrames, 0) << "the skipped sound becomes silence";
    EXPECT_EQ(log.pictures.size(), clean.pictures.size());
    // Sound after a gap keeps its place: blocks of one AC-3 frame are either silence, the clean
    // run's samples (within the decoder's dither, which goes its own way after a gap), or (the frame
    // after a gap, whose overlap is missing) neither.
    constexpr std::size_t kBlock = 1536 * 2;
    constexpr int kDither = 16;
    int silent = 0, same = 0, other = 0;
    for (std::size_t at = 0; at + kBlock <= std::min(log.pcm.size(), clean.pcm.size()); at += kBlock) {
        int zero = 0, diff = 0;
        for (std::size_t i = at; i < at + kBlock; ++i) {
            zero += log.pcm[i] == 0;
            diff = std::max(diff, std::abs(log.pcm[i] - clean.pcm[i]));
        }
        if (zero == static_cast<int>(kBlock))
            ++silent;
        else if (diff <= kDither)
            ++same;
        else
            ++other;
    }
    EXPECT_GT(silent, 0);
    EXPECT_LE(other, 2 * silent) << "a gap spoils at most the blocks at its edges";
    EXPECT_GT(same, 3 * (silent + other));
    // A damaged last packet is not followed by anything to fill up to: the end may lack its frames.
    EXPECT_NEAR(static_cast<double>(log.pcmFrames + log.silenceFrames),
                static_cast<double>(clean.pcmFrames + clean.silenceFrames), 1536.0 * 6);
    Pictrix_SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
}
