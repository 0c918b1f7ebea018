// Deinterlacing inside the decoder against the ffmpeg command line with FFmpeg's bwdif on the same
// file. Tolerance: none; both sides run the same filter and the same conversion.
#include "Harness.h"

#include <gtest/gtest.h>

namespace
{

// The decoder's deinterlacing is global state: every test leaves it off.
struct DeinterlaceOff {
    ~DeinterlaceOff() { Pictrix_SetDeinterlace(PICTRIX_DEINT_NONE); }
};

struct DeinterlaceCase {
    const char* name;
    const char* file;
    int mode;
    const char* ffmpegFilter; // empty: the pictures as decoded
    int expectedPictures;
    double rate; // pictures per second
};

class Deinterlace : public testing::TestWithParam<DeinterlaceCase>
{
};

TEST_P(Deinterlace, PicturesAreBwdifsInOrder)
{
    const DeinterlaceCase& c = GetParam();
    const DeinterlaceOff off;
    ASSERT_EQ(OpenSource({Fixture(c.file)}), 0);
    ASSERT_EQ(Pictrix_SetDeinterlace(c.mode), 0);
    ASSERT_EQ(Pictrix_Seek(0, 0, 2), 0);
    EXPECT_NEAR(Pictrix_GetFrameRate(), c.rate, 0.001);
    RunOptions options;
    options.keepBits = true;
    const RunLog log = DecodeRun(options);
    ASSERT_EQ(static_cast<int>(log.pictures.size()), c.expectedPictures);

    const std::string filter = *c.ffmpegFilter ? std::string("-vf ") + c.ffmpegFilter : std::string();
    FfmpegPictures reference(Fixture(c.file), 720, 480, filter + " -vsync passthrough");
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < log.pictures.size(); ++i) {
        ASSERT_TRUE(reference.Next(expected)) << "ffmpeg ended at " << i;
        ASSERT_EQ(MaxDifference(log.pictures[i], expected), 0) << "picture " << i;
    }
    EXPECT_FALSE(reference.Next(expected)) << "ffmpeg has more pictures";
}

INSTANTIATE_TEST_SUITE_P(
    Pictrix, Deinterlace,
    testing::Values(DeinterlaceCase{"progressiveLeftAlone", "conf/ac3_20.mpg", PICTRIX_DEINT_INTERLACED, "",
                                    90, 30 / 1.001},
                    DeinterlaceCase{"interlacedOnePerFrame", "conf/interlaced.mpg", PICTRIX_DEINT_INTERLACED,
                                    "bwdif=mode=send_frame:deint=interlaced", 60, 30 / 1.001},
                    DeinterlaceCase{"interlacedOnePerField", "conf/interlaced.mpg", PICTRIX_DEINT_FIELDS,
                                    "bwdif=mode=send_field", 120, 60 / 1.001},
                    DeinterlaceCase{"progressiveOnePerField", "conf/ac3_20.mpg", PICTRIX_DEINT_FIELDS,
                                    "bwdif=mode=send_field", 180, 60 / 1.001}),
    [](const testing::TestParamInfo<DeinterlaceCase>& info) { return std::string(info.param.name); });

// A seek starts the filter afresh: the run after it gives the pictures a run from there gives first.
// Turning the deinterlacing off gives one picture per frame again.
TEST(DeinterlaceRuns, ASeekStartsAfreshAndOffRestoresThePictures)
{
    const DeinterlaceOff off;
    ASSERT_EQ(OpenSource({Fixture("conf/interlaced.mpg")}), 0);
    ASSERT_EQ(Pictrix_SetDeinterlace(PICTRIX_DEINT_FIELDS), 0);
    ASSERT_EQ(Pictrix_Seek(0, 0, 2), 0);
    RunOptions four;
    four.maxPictures = 4;
    const RunLog first = DecodeRun(four);
    const RunLog more = DecodeRun(four); // continues
    ASSERT_EQ(Pictrix_Seek(0, 0, 2), 0);
    const RunLog again = DecodeRun(four);
    ASSERT_EQ(again.pictures.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again.pictures[i].checksum, first.pictures[i].checksum) << i;
        EXPECT_NE(more.pictures[i].checksum, first.pictures[i].checksum) << i;
    }

    EXPECT_NE(Pictrix_SetDeinterlace(7), 0);
    ASSERT_EQ(Pictrix_SetDeinterlace(PICTRIX_DEINT_NONE), 0);
    ASSERT_EQ(Pictrix_Seek(0, 0, 2), 0);
    EXPECT_NEAR(Pictrix_GetFrameRate(), 30 / 1.001, 0.001);
    EXPECT_EQ(DecodeRun().pictures.size(), 60u);
}

} // namespace
