// Stream information: time, frame rate, bit rate, aspect text, track texts and track selection.
#include "Harness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

std::string Probe(const std::string& file, const std::string& entry)
{
    std::string value;
    std::FILE* pipe = popen(("ffprobe -v error -select_streams v:0 -show_entries stream=" + entry +
                             " -of default=nw=1:nk=1 '" + file + "'")
                                .c_str(),
                            "r");
    char line[128];
    if (pipe && std::fgets(line, sizeof line, pipe))
        value = line;
    if (pipe)
        pclose(pipe);
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

std::string Text(int track)
{
    char buffer[PICTRIX_TEXT_BYTES];
    const int n = track < 0 ? Pictrix_GetAspectText(buffer) : Pictrix_GetTrackText(track, buffer);
    EXPECT_EQ(n, static_cast<int>(std::string(buffer).size()));
    return buffer;
}

struct InfoCase {
    const char* name;
    const char* file;
    int viewRate; // trunc(frames per second x 10000), as the writers take it
    std::vector<std::string> tracks;
};

class StreamInfo : public testing::TestWithParam<InfoCase>
{
};

TEST_P(StreamInfo, DescribesTheStream)
{
    const InfoCase& c = GetParam();
    const std::string file = Fixture(c.file);
    ASSERT_EQ(OpenSource({file}), 0);
    EXPECT_EQ(static_cast<int>(Pictrix_GetFrameRate() * 10000), c.viewRate);
    EXPECT_EQ(Text(-1), Probe(file, "display_aspect_ratio"));
    for (int track = 0; track < 8; ++track) {
        const std::string expected = track < static_cast<int>(c.tracks.size()) ? c.tracks[track] : "";
        EXPECT_EQ(Text(track), expected) << "track " << track;
    }
    EXPECT_EQ(Text(8), "");

    // Time of each picture: whole seconds since the first picture.
    const RunLog log = DecodeRun();
    ASSERT_FALSE(log.pictures.empty());
    for (std::size_t i = 0; i < log.pictures.size(); ++i)
        ASSERT_EQ(log.pictures[i].seconds,
                  static_cast<unsigned>(std::floor(i / Pictrix_GetFrameRate() + 1e-9)))
            << "picture " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Pictrix, StreamInfo,
    testing::Values(InfoCase{"dvd",
                             "dvd/whole.vob",
                             299700,
                             {"AC-3 6ch 48000Hz 384kbps", "AC-3 2ch 48000Hz 192kbps",
                              "MPEG Audio 2ch 48000Hz 192kbps"}},
                    InfoCase{"lpcm", "lpcm.mpg", 299700, {"LPCM 2ch 48000Hz 1536kbps"}},
                    InfoCase{"noaudio", "noaudio.mpg", 250000, {}},
                    InfoCase{"tsMpegAudio", "conf/ts/mpa.ts", 299700, {"MPEG Audio 2ch 48000Hz 224kbps"}},
                    InfoCase{"tsAdts", "conf/ts/aac.ts", 299700, {"AAC 2ch 48000Hz 187kbps"}},
                    InfoCase{"tsLatm", "conf/ts/latm.ts", 299700, {"AAC LATM 2ch 48000Hz"}},
                    InfoCase{"m2tsAc3", "conf/ts/ac3.m2ts", 299700, {"AC-3 2ch 48000Hz 192kbps"}},
                    InfoCase{"tsClockWraps", "conf/ts/wrap.ts", 299700, {"AC-3 2ch 48000Hz 192kbps"}}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

TEST(PictrixStreamInfo, BitRateIsTheSequenceHeaderRateIn400BitUnits)
{
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    EXPECT_EQ(Pictrix_GetBitRate(), 8000000 / 400); // the fixture's -maxrate 8M
    // One second of data before the end lies inside the stream (the engine's replay limit).
    EXPECT_LT(static_cast<std::uint64_t>(Pictrix_GetBitRate()) * 400 / 8, Pictrix_GetStatus()->streamLength);
}

TEST(PictrixStreamInfo, TrackSelectionTakesZeroToSevenAndNone)
{
    ASSERT_EQ(OpenSource({Fixture("dvd/whole.vob")}), 0);
    for (int track : {0, 7, 100, 2}) {
        EXPECT_EQ(Pictrix_SetAudioTrack(track), 0);
        EXPECT_EQ(Pictrix_GetAudioTrack(), track);
    }
    EXPECT_EQ(Pictrix_GetSampleRate(), 48000);
    for (int track : {-1, 8, 99, 101}) {
        EXPECT_NE(Pictrix_SetAudioTrack(track), 0);
        EXPECT_EQ(Pictrix_GetAudioTrack(), 2);
    }
    EXPECT_EQ(Pictrix_SetAudioTrack(100), 0);
    EXPECT_EQ(Pictrix_GetSampleRate(), 0);
    EXPECT_NE(Pictrix_SetAudioMode(0), 0);
    EXPECT_NE(Pictrix_SetAudioMode(3), 0);
    Pictrix_SetAudioTrack(0);
}

} // namespace
