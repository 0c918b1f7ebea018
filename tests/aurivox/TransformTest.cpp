// The fast inverse transforms against the A/52 transform equations evaluated directly, the mix before
// the transform against transforming every channel alone and mixing afterwards (also across changes
// of mode), and the conversion of mixed values to 16-bit samples.
#include "FrameDriver.h"
#include "Synthesis.h"
#include "Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

using aurivox::kWindow;

double Window512(int n)
{
    return n < 256 ? kWindow[n] : kWindow[511 - n];
}

// A/52 inverse transform, windowed: x[n] = -sum X[k] cos(2pi/4N (2n+1)(2k+1) + pi/4 (2k+1)(1+a)),
// N = 512 (a = 0) for a long block; for a short pair N = 256 with a = -1 on the even coefficients
// (first half) and a = +1 on the odd ones (second half).
void DirectTransform(const double* X, bool shortBlocks, double* out)
{
    for (int n = 0; n < 512; ++n) {
        double sum = 0;
        if (!shortBlocks) {
            for (int k = 0; k < 256; ++k)
                sum += X[k] * std::cos(2 * M_PI / 2048 * (2 * n + 1) * (2 * k + 1) + M_PI / 4 * (2 * k + 1));
        } else if (n < 256) {
            for (int k = 0; k < 128; ++k)
                sum += X[2 * k] * std::cos(2 * M_PI / 1024 * (2 * n + 1) * (2 * k + 1));
        } else {
            const int m = n - 256;
            for (int k = 0; k < 128; ++k)
                sum += X[2 * k + 1] *
                       std::cos(2 * M_PI / 1024 * (2 * m + 1) * (2 * k + 1) + M_PI / 2 * (2 * k + 1));
        }
        out[n] = -sum * Window512(n);
    }
}

class TransformTest : public ::testing::TestWithParam<bool>
{
  protected:
    void SetUp() override { aurivox::BuildTables(); }
};

TEST_P(TransformTest, MatchesDirectEquationsOnRandomCoefficients)
{
    const bool shortBlocks = GetParam();
    std::mt19937 rng(shortBlocks ? 7 : 3);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int round = 0; round < 20; ++round) {
        double X[256];
        for (double& x : X)
            x = value(rng);
        double fast[512];
        double direct[512];
        aurivox::TransformBlock(X, shortBlocks, fast);
        DirectTransform(X, shortBlocks, direct);
        for (int n = 0; n < 512; ++n)
            ASSERT_NEAR(fast[n], direct[n], 1e-9) << "sample " << n << " round " << round;
    }
}

TEST_P(TransformTest, SingleCoefficientAtEachEdge)
{
    // The first and last bins exercise the ends of the pre-twiddle and de-interleave index maps.
    const bool shortBlocks = GetParam();
    for (int bin : {0, 1, 2, 3, 127, 128, 253, 254, 255}) {
        double X[256] = {};
        X[bin] = 1.0;
        double fast[512];
        double direct[512];
        aurivox::TransformBlock(X, shortBlocks, fast);
        DirectTransform(X, shortBlocks, direct);
        for (int n = 0; n < 512; ++n)
            ASSERT_NEAR(fast[n], direct[n], 1e-12) << "bin " << bin << " sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(LongAndShort, TransformTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Short" : "Long"; });

struct Mode {
    int acmod, lfeon, cmixlev, surmixlev;
};

struct SynthesisCase {
    const char* name;
    std::vector<Mode> modes;     // per block; the last one holds for the blocks after
    std::vector<unsigned> blksw; // per block: bit ch set when channel ch uses the short pair
};

void PrintTo(const SynthesisCase& c, std::ostream* os)
{
    *os << c.name;
}

// Speaker position of each channel slot by acmod (the first channel of 1+1 takes the centre's).
enum Position { kL, kC, kR, kS, kLs, kRs, kLfe, kCh2, kPositions };
const int kSlotPositions[8][5] = {{kC, kCh2},         {kC},
                                  {kL, kR},           {kL, kC, kR},
                                  {kL, kR, kS},       {kL, kC, kR, kS},
                                  {kL, kR, kLs, kRs}, {kL, kC, kR, kLs, kRs}};

class MixBeforeTransform : public ::testing::TestWithParam<SynthesisCase>
{
  protected:
    void SetUp() override { aurivox::BuildTables(); }
};

// The straightforward synthesis: each channel transformed and overlapped with its own delay buffer,
// then mixed with the gains of the block being output. A channel keeps its delay across a change of
// mode by speaker position; a position the block does not carry leaves no delay behind.
TEST_P(MixBeforeTransform, MatchesMixingEveryChannelAfterItsOwnTransform)
{
    const SynthesisCase& c = GetParam();
    auto d = std::make_unique<aurivox::Decoder>();
    aurivox::ResetDecoder(*d);
    static const uint16_t kFullChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    std::mt19937 rng(static_cast<unsigned>(c.modes[0].acmod * 16 + c.modes[0].lfeon));
    std::uniform_real_distribution<double> value(-0.05, 0.05);
    double delay[kPositions][256] = {};
    for (size_t block = 0; block < c.blksw.size(); ++block) {
        const Mode& m = c.modes[std::min(block, c.modes.size() - 1)];
        d->bsi.acmod = static_cast<uint16_t>(m.acmod);
        d->bsi.lfeon = static_cast<uint16_t>(m.lfeon);
        d->bsi.nfchans = kFullChannels[m.acmod];
        d->bsi.cmixlev = static_cast<uint16_t>(m.cmixlev);
        d->bsi.surmixlev = static_cast<uint16_t>(m.surmixlev);
        aurivox::MatchOverlapToMix(*d); // as at the start of every frame
        aurivox::MixTerm terms[6];
        const int count = aurivox::MixTerms(d->bsi, terms);
        for (int ch = 0; ch < 5; ++ch)
            d->blk.blksw[ch] = static_cast<uint16_t>((c.blksw[block] >> ch) & 1u);
        for (int slot = 0; slot < 6; ++slot)
            for (int k = 0; k < 256; ++k)
                d->coeffs[slot][k] = slot == aurivox::kLfeSlot && k >= 7 ? 0.0 : value(rng);
        double samples[6][256] = {};
        double next[kPositions][256] = {};
        for (int slot = 0; slot < 6; ++slot) {
            const bool lfe = slot == aurivox::kLfeSlot;
            if (lfe ? !m.lfeon : slot >= kFullChannels[m.acmod])
                continue;
            const int position = lfe ? kLfe : kSlotPositions[m.acmod][slot];
            double windowed[512];
            aurivox::TransformBlock(d->coeffs[slot], !lfe && d->blk.blksw[slot], windowed);
            for (int n = 0; n < 256; ++n) {
                samples[slot][n] = 2 * (windowed[n] + delay[position][n]);
                next[position][n] = windowed[256 + n];
            }
        }
        std::memcpy(delay, next, sizeof delay);
        double expected[2][256] = {};
        for (int t = 0; t < count; ++t) {
            for (int n = 0; n < 256; ++n) {
                expected[0][n] += terms[t].left * samples[terms[t].slot][n];
                expected[1][n] += terms[t].right * samples[terms[t].slot][n];
            }
        }
        double sides[2][256];
        aurivox::SynthesizeSides(*d, sides);
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < 256; ++n)
                ASSERT_NEAR(sides[side][n], expected[side][n], 1e-12)
                    << "block " << block << " side " << side << " sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MixBeforeTransform,
    ::testing::Values(
        SynthesisCase{"ThreeTwoLfeAllLong", {{7, 1, 0, 0}}, {0, 0, 0}},
        SynthesisCase{"ThreeTwoLfeAllShort", {{7, 1, 1, 1}}, {0x1f, 0x1f, 0x1f}},
        SynthesisCase{"ThreeTwoLfeLengthsMixed", {{7, 1, 2, 1}}, {0, 0x05, 0x1a, 0, 0x1f, 0x01, 0}},
        SynthesisCase{"StereoSwitching", {{2, 0, 0, 0}}, {0, 1, 3, 2, 0, 2}},
        SynthesisCase{"DualMonoLfe", {{0, 1, 0, 0}}, {0, 2, 1, 3, 0}},
        SynthesisCase{"MonoSwitching", {{1, 0, 0, 0}}, {0, 1, 1, 0}},
        SynthesisCase{"TwoTwoSilentSurroundsLfe", {{6, 1, 0, 2}}, {0, 0x0c, 0x03, 0x0f, 0}},
        SynthesisCase{"ThreeOneSwitching", {{5, 0, 3, 3}}, {0x08, 0x07, 0, 0x0f}},
        // Changes of mode: the overlap of the block before is mixed with the new gains.
        SynthesisCase{"StereoToThreeTwoLfeAndBack",
                      {{2, 0, 0, 0}, {2, 0, 0, 0}, {7, 1, 0, 0}, {7, 1, 0, 0}, {2, 0, 0, 0}},
                      {0, 0, 0, 0, 0, 0}},
        SynthesisCase{"CentreLevelChanges", {{3, 0, 0, 0}, {3, 0, 2, 0}, {3, 0, 1, 0}}, {0, 0, 0}},
        SynthesisCase{
            "SurroundsOffAndOn", {{6, 0, 0, 0}, {6, 0, 0, 2}, {6, 0, 0, 2}, {6, 0, 0, 1}}, {0, 0, 0, 0}},
        SynthesisCase{"LfeOffAndOn", {{7, 1, 0, 0}, {7, 0, 0, 0}, {7, 1, 0, 0}}, {0, 0, 0}},
        SynthesisCase{"MonoToDualMonoToTwoOne",
                      {{1, 0, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 1, 1}},
                      {0, 0, 0, 0, 0}},
        SynthesisCase{"LayoutChangesNextToShortBlocks",
                      {{7, 1, 0, 0}, {6, 0, 0, 0}, {3, 0, 0, 0}, {7, 1, 1, 0}},
                      {0x1f, 0x05, 0x02, 0x1a, 0x1f}}),
    [](const auto& info) { return info.param.name; });

const double kPcmCases[][2] = {
    {2.5 / 32768, 2},
    {3.5 / 32768, 4},
    {-2.5 / 32768, -2},
    {-3.5 / 32768, -4},
    {0.5 / 32768, 0},
    {1.5 / 32768, 2},
    {2.4 / 32768, 2},
    {2.6 / 32768, 3},
    {32766.5 / 32768, 32766},
    {32767.4 / 32768, 32767},
    {1.0, 32767},
    {1.7, 32767},
    {-1.0, -32768},
    {-1.0 - 0.4 / 32768, -32768},
    {-3.0, -32768},
    {0.0, 0},
    {std::numeric_limits<double>::infinity(), 32767},
    {-std::numeric_limits<double>::infinity(), -32768},
    {std::numeric_limits<double>::quiet_NaN(), 0},
    {1e300, 32767},
    {-1e300, -32768},
};

TEST(PcmConversion, RoundsTiesToEvenAndSaturates)
{
    for (const auto& c : kPcmCases)
        EXPECT_EQ(aurivox::ToPcm(c[0]), c[1]) << c[0] * 32768;
}

TEST(PcmConversion, StereoBlockMatchesOneValueAtATime)
{
    // Every case in every lane position, on both sides.
    const int cases = static_cast<int>(std::size(kPcmCases));
    double left[256];
    double right[256];
    for (int n = 0; n < 256; ++n) {
        left[n] = kPcmCases[n % cases][0];
        right[n] = kPcmCases[(n * 7 + 3) % cases][0];
    }
    int16_t out[512];
    aurivox::ToPcmStereo(left, right, out);
    for (int n = 0; n < 256; ++n) {
        ASSERT_EQ(out[2 * n], kPcmCases[n % cases][1]) << "left " << n;
        ASSERT_EQ(out[2 * n + 1], kPcmCases[(n * 7 + 3) % cases][1]) << "right " << n;
    }
}

} // namespace
