// The downmix table, channel by channel, on frames built here: a coefficient in one channel must come
// out on each side at that channel's mix level times the same channel decoded alone in 2/0, also in
// the blocks right after a change of mode.
#include "FrameDriver.h"
#include "Scenes.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace aurivox_test;

constexpr int kBin = 30;
constexpr int kLfeBin = 3;
constexpr double kAmp = 0.25;
constexpr double kFront = 0.4143;
constexpr double kMono = 0.7071;
const double kCentre[4] = {0.2928, 0.2468, 0.2071, 0.2468};
const double kSurround[4] = {0.2928, 0.2071, 0.0, 0.2071};

std::vector<int16_t> DecodeSpec(const FrameSpec& f)
{
    StreamBuilder builder;
    return DecodeAll(*NewDecoder(), Join({builder.Frame(f), builder.Frame(f)}));
}

// The left output of a 2/0 stream whose left channel carries the coefficient at `bin`.
std::vector<int16_t> Reference(int bin)
{
    FrameSpec f = PlainFrame(2);
    AddTone(f, 0, bin, kAmp);
    return DecodeSpec(f);
}

struct MixCase {
    const char* name;
    int acmod, lfeon, cmixlev, surmixlev;
    int channel; // -1: the LFE channel
    double left, right;
};

class Downmix : public ::testing::TestWithParam<MixCase>
{
};

TEST_P(Downmix, ChannelComesOutAtItsMixLevel)
{
    const MixCase& c = GetParam();
    FrameSpec f = PlainFrame(c.acmod, c.lfeon);
    f.cmixlev = c.cmixlev;
    f.surmixlev = c.surmixlev;
    if (c.channel < 0)
        AddLfeTone(f, kLfeBin, kAmp);
    else
        AddTone(f, c.channel, kBin, kAmp);
    const auto out = DecodeSpec(f);
    const auto ref = Reference(c.channel < 0 ? kLfeBin : kBin);
    ASSERT_EQ(out.size(), ref.size());
    int peak = 0;
    for (size_t i = 0; i < ref.size(); i += 2) {
        peak = std::max(peak, std::abs(int(ref[i])));
        ASSERT_NEAR(out[i], c.left * ref[i], 1.0) << "left, sample " << i / 2;
        ASSERT_NEAR(out[i + 1], c.right * ref[i], 1.0) << "right, sample " << i / 2;
    }
    EXPECT_GT(peak, 4000) << "the reference carries a real signal";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Downmix,
    ::testing::Values(MixCase{"DualMonoFirst", 0, 0, 0, 0, 0, kMono, kMono},
                      MixCase{"DualMonoSecondIgnored", 0, 0, 0, 0, 1, 0, 0},
                      MixCase{"DualMonoLfeNotMixed", 0, 1, 0, 0, -1, 0, 0},
                      MixCase{"DualMonoFirstWithLfe", 0, 1, 0, 0, 0, kMono, kMono},
                      MixCase{"MonoCentre", 1, 0, 0, 0, 0, kMono, kMono},
                      MixCase{"StereoLeft", 2, 0, 0, 0, 0, 1, 0}, MixCase{"StereoRight", 2, 0, 0, 0, 1, 0, 1},
                      MixCase{"StereoLfeNotMixed", 2, 1, 0, 0, -1, 0, 0},
                      MixCase{"ThreeZeroLeft", 3, 0, 0, 0, 0, kFront, 0},
                      MixCase{"ThreeZeroRight", 3, 0, 0, 0, 2, 0, kFront},
                      MixCase{"ThreeZeroCentreLevel0", 3, 0, 0, 0, 1, kCentre[0], kCentre[0]},
                      MixCase{"ThreeZeroCentreLevel1", 3, 0, 1, 0, 1, kCentre[1], kCentre[1]},
                      MixCase{"ThreeZeroCentreLevel2", 3, 0, 2, 0, 1, kCentre[2], kCentre[2]},
                      MixCase{"ThreeZeroCentreReservedLevel", 3, 0, 3, 0, 1, kCentre[3], kCentre[3]},
                      MixCase{"TwoOneSurroundLevel0", 4, 0, 0, 0, 2, kSurround[0], kSurround[0]},
                      MixCase{"TwoOneSurroundLevel1", 4, 0, 0, 1, 2, kSurround[1], kSurround[1]},
                      MixCase{"TwoOneSurroundOff", 4, 0, 0, 2, 2, 0, 0},
                      MixCase{"TwoOneSurroundReservedLevel", 4, 0, 0, 3, 2, kSurround[3], kSurround[3]},
                      MixCase{"TwoOneLfeNotMixed", 4, 1, 0, 0, -1, 0, 0},
                      MixCase{"ThreeOneSurround", 5, 0, 2, 1, 3, kSurround[1], kSurround[1]},
                      MixCase{"ThreeOneCentre", 5, 0, 2, 1, 1, kCentre[2], kCentre[2]},
                      MixCase{"TwoTwoLeftSurround", 6, 0, 0, 0, 2, kSurround[0], 0},
                      MixCase{"TwoTwoRightSurround", 6, 0, 0, 0, 3, 0, kSurround[0]},
                      MixCase{"TwoTwoSurroundOff", 6, 0, 0, 2, 3, 0, 0},
                      MixCase{"TwoTwoLfeNotMixed", 6, 1, 0, 0, -1, 0, 0},
                      MixCase{"TwoTwoWithLfeLeftSurround", 6, 1, 0, 1, 2, kSurround[1], 0},
                      MixCase{"ThreeTwoLeft", 7, 1, 0, 0, 0, kFront, 0},
                      MixCase{"ThreeTwoCentre", 7, 1, 0, 0, 1, kCentre[0], kCentre[0]},
                      MixCase{"ThreeTwoRight", 7, 1, 0, 0, 2, 0, kFront},
                      MixCase{"ThreeTwoLeftSurround", 7, 1, 0, 0, 3, kSurround[0], 0},
                      MixCase{"ThreeTwoRightSurround", 7, 1, 0, 1, 4, 0, kSurround[1]},
                      MixCase{"ThreeTwoLfe", 7, 1, 0, 0, -1, kFront, kFront},
                      MixCase{"ThreeTwoWithoutLfeFlag", 7, 0, 0, 0, 0, kFront, 0}),
    [](const auto& info) { return info.param.name; });

// Two frames in one mode, then two in another. Every output block takes its own frame's gains, for
// the overlap from the frame before as well: the first block after the change is no mixture of the
// old and new levels. A channel keeps its overlap by speaker position (2/0 carries R in slot 1, 3/2
// in slot 2); a position the new mode does not carry is not heard after the change.
struct ModeSide {
    int acmod, lfeon, cmixlev, surmixlev;
    int channel; // slot of the tone; -1 the LFE, -2 none
    double left, right;
};

struct ModeChangeCase {
    const char* name;
    ModeSide before, after;
};

void PrintTo(const ModeChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModeChange : public ::testing::TestWithParam<ModeChangeCase>
{
};

TEST_P(ModeChange, EveryBlockTakesTheGainsOfItsOwnFrame)
{
    const ModeChangeCase& c = GetParam();
    const bool lfe = c.before.channel == -1 || c.after.channel == -1;
    const int bin = lfe ? kLfeBin : kBin;
    const auto frameOf = [&](const ModeSide& m) {
        FrameSpec f = PlainFrame(m.acmod, m.lfeon);
        f.cmixlev = m.cmixlev;
        f.surmixlev = m.surmixlev;
        if (m.channel == -1)
            AddLfeTone(f, kLfeBin, kAmp);
        else if (m.channel >= 0)
            AddTone(f, m.channel, kBin, kAmp);
        return f;
    };
    // The same tone in the left channel of 2/0 frames wherever the stream carries it.
    const auto referenceOf = [&](const ModeSide& m) {
        FrameSpec f = PlainFrame(2);
        if (m.channel != -2)
            AddTone(f, 0, bin, kAmp);
        return f;
    };
    StreamBuilder builder;
    const FrameSpec before = frameOf(c.before);
    const FrameSpec after = frameOf(c.after);
    const auto out = DecodeAll(*NewDecoder(), Join({builder.Frame(before), builder.Frame(before),
                                                    builder.Frame(after), builder.Frame(after)}));
    StreamBuilder refBuilder;
    const FrameSpec refBefore = referenceOf(c.before);
    const FrameSpec refAfter = referenceOf(c.after);
    const auto ref = DecodeAll(*NewDecoder(), Join({refBuilder.Frame(refBefore), refBuilder.Frame(refBefore),
                                                    refBuilder.Frame(refAfter), refBuilder.Frame(refAfter)}));
    ASSERT_EQ(out.size(), 4u * 1536 * 2);
    ASSERT_EQ(ref.size(), out.size());
    int peak = 0;
    for (size_t i = 0; i < ref.size(); i += 2) {
        const ModeSide& m = i < 2 * 1536 * 2 ? c.before : c.after;
        peak = std::max(peak, std::abs(int(ref[i])));
        ASSERT_NEAR(out[i], m.left * ref[i], 1.0) << "left, sample " << i / 2;
        ASSERT_NEAR(out[i + 1], m.right * ref[i], 1.0) << "right, sample " << i / 2;
    }
    EXPECT_GT(peak, 4000) << "the reference carries a real signal";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeChange,
    ::testing::Values(
        ModeChangeCase{"StereoLeftIntoThreeTwo", {2, 0, 0, 0, 0, 1, 0}, {7, 1, 0, 0, 0, kFront, 0}},
        ModeChangeCase{"StereoRightIntoThreeTwo", {2, 0, 0, 0, 1, 0, 1}, {7, 1, 0, 0, 2, 0, kFront}},
        ModeChangeCase{"ThreeTwoRightIntoStereo", {7, 0, 0, 0, 2, 0, kFront}, {2, 0, 0, 0, 1, 0, 1}},
        ModeChangeCase{"ThreeTwoCentreEnds", {7, 1, 0, 0, 1, kCentre[0], kCentre[0]}, {2, 0, 0, 0, -2, 0, 0}},
        ModeChangeCase{
            "ThreeTwoCentreStarts", {2, 0, 0, 0, -2, 0, 0}, {7, 1, 0, 0, 1, kCentre[0], kCentre[0]}},
        ModeChangeCase{"CentreLevelChanges",
                       {3, 0, 0, 0, 1, kCentre[0], kCentre[0]},
                       {3, 0, 2, 0, 1, kCentre[2], kCentre[2]}},
        ModeChangeCase{"SurroundsSwitchedOff", {6, 0, 0, 0, 2, kSurround[0], 0}, {6, 0, 0, 2, 2, 0, 0}},
        ModeChangeCase{
            "SurroundIntoTwoTwo", {4, 0, 0, 1, 2, kSurround[1], kSurround[1]}, {6, 0, 0, 1, -2, 0, 0}},
        ModeChangeCase{"LfeOff", {7, 1, 0, 0, -1, kFront, kFront}, {7, 0, 0, 0, -2, 0, 0}},
        ModeChangeCase{"LfeKeptButNotMixed", {7, 1, 0, 0, -1, kFront, kFront}, {2, 1, 0, 0, -1, 0, 0}},
        ModeChangeCase{"MonoIntoDualMono", {1, 0, 0, 0, 0, kMono, kMono}, {0, 0, 0, 0, 0, kMono, kMono}}),
    [](const auto& info) { return info.param.name; });

TEST(Downmix, LoudInPhaseChannelsSaturateInsteadOfWrapping)
{
    // Every channel, the LFE included, carries the same low tone: the left sum is 1.414 times it.
    FrameSpec f = PlainFrame(7, 1);
    for (int ch = 0; ch < 5; ++ch)
        AddTone(f, ch, kLfeBin, 0.9);
    AddLfeTone(f, kLfeBin, 0.9);
    const auto out = DecodeSpec(f);
    FrameSpec single = PlainFrame(2);
    AddTone(single, 0, kLfeBin, 0.9);
    const auto ref = DecodeSpec(single);
    ASSERT_EQ(out.size(), ref.size());
    const double gain = 2 * kFront + kCentre[0] + kSurround[0];
    int clipped = 0;
    for (size_t i = 0; i < ref.size(); i += 2) {
        const double want = gain * ref[i];
        if (want >= 32767) {
            ASSERT_EQ(out[i], 32767) << i;
            ++clipped;
        } else if (want <= -32768) {
            ASSERT_EQ(out[i], -32768) << i;
            ++clipped;
        } else {
            ASSERT_NEAR(out[i], want, 1.5) << i;
        }
    }
    EXPECT_GT(clipped, 100);
}

} // namespace
