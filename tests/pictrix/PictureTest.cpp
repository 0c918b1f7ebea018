// Pictures against ffmpeg's own decode of the same file to BGR24.
//
// Tolerance: none. Every channel of every pixel equals ffmpeg's value: both sides convert with
// libswscale's BT.601 limited-to-full tables and the same flags, so any difference is a fault (a
// wrong row order, stride, colour matrix, range or picture).
#include "Harness.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kTolerance = 0;

struct PictureCase {
    const char* name;
    std::vector<std::string> files;
    int width, height;
    int expectedPictures;
};

class EveryPicture : public testing::TestWithParam<PictureCase>
{
};

// A full run from the start gives each of ffmpeg's pictures once, in display order.
TEST_P(EveryPicture, MatchesFfmpegInDisplayOrder)
{
    const PictureCase& c = GetParam();
    ASSERT_EQ(OpenSource(c.files), 0);
    Picture first;
    first.header = Pictrix_GetFrameHeader();
    first.bits.assign(Pictrix_GetFrameBits(), Pictrix_GetFrameBits() + first.header.biSizeImage);

    RunOptions options;
    options.keepBits = true;
    const RunLog log = DecodeRun(options);
    ASSERT_EQ(static_cast<int>(log.pictures.size()), c.expectedPictures);

    FfmpegPictures reference(c.files.front(), c.width, c.height);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(reference.Next(expected));
    EXPECT_LE(MaxDifference(first, expected), kTolerance) << "first picture after Prepare";
    for (std::size_t i = 0; i < log.pictures.size(); ++i) {
        if (i > 0) {
            ASSERT_TRUE(reference.Next(expected)) << "ffmpeg ended at " << i;
        }
        ASSERT_LE(MaxDifference(log.pictures[i], expected), kTolerance) << "picture " << i;
    }
    EXPECT_FALSE(reference.Next(expected)) << "ffmpeg has more pictures";
}

INSTANTIATE_TEST_SUITE_P(
    Pictrix, EveryPicture,
    testing::Values(PictureCase{"dvd", {Fixture("dvd/whole.vob")}, 720, 480, 180},
                    PictureCase{"lpcm", {Fixture("lpcm.mpg")}, 352, 240, 120},
                    PictureCase{"noaudio", {Fixture("noaudio.mpg")}, 352, 240, 75},
                    PictureCase{"ts", {Fixture("conf/ts/mpa.ts")}, 352, 240, 60},
                    PictureCase{"m2ts", {Fixture("conf/ts/ac3.m2ts")}, 720, 480, 90},
                    PictureCase{"tsCutInsideAGroup", {Fixture("conf/ts/midgop.ts")}, 720, 480, 75},
                    PictureCase{"tsClockWraps", {Fixture("conf/ts/wrap.ts")}, 720, 480, 90}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

} // namespace
