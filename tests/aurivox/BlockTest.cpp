// Audio blocks on frames built here: BSI, side information kept across blocks and frames, exponents,
// bit allocation with delta segments, mantissa codes and grouping, dither, coupling with phase flags,
// rematrixing bands, block switching and the error flag.
#include "AudioBlock.h"
#include "BitReader.h"
#include "Bsi.h"
#include "FrameDriver.h"
#include "Scenes.h"
#include "Streams.h"
#include "Synthesis.h"
#include "Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{

using namespace aurivox_test;
using aurivox::Decoder;

constexpr size_t kFrameSamples = 1536 * 2;

// Decodes one frame block by block the way the frame driver does, calling `inspect` after each
// block's mantissas and rematrixing.
void StepFrame(Decoder& d, const std::vector<uint8_t>& frame,
               const std::function<void(Decoder&, int)>& inspect)
{
    std::memcpy(d.frame, frame.data() + 2, frame.size() - 2);
    aurivox::StartReader(d, 0);
    aurivox::ReadBits(d, 24);
    aurivox::ReadBsi(d);
    aurivox::StartFrame(d);
    for (int block = 0; block < 6; ++block) {
        for (auto& slot : d.coeffs)
            std::fill(std::begin(slot), std::end(slot), 0.0);
        aurivox::ReadSideInfo(d);
        aurivox::DecodeExponents(d);
        aurivox::ComputeBitAllocation(d, frame[4] >> 6);
        aurivox::DecodeMantissas(d);
        if (d.bsi.acmod == 2)
            aurivox::UndoRematrixing(d);
        ASSERT_FALSE(d.error) << "block " << block;
        inspect(d, block);
        aurivox::SynthesizeBlock(d, block);
    }
}

std::vector<int16_t> Decode(const std::vector<std::vector<uint8_t>>& frames)
{
    return DecodeAll(*NewDecoder(), Join(frames));
}

TEST(Bsi, SecondGroupIsReadOnlyInDualMono)
{
    StreamBuilder builder;
    FrameSpec dual = PlainFrame(0);
    dual.dialnorm2 = 11;
    dual.compr2e = true;
    dual.compr2 = 0x5A;
    dual.langcod2e = true;
    dual.langcod2 = 0x21;
    dual.audprodi2e = true;
    dual.mixlevel2 = 7;
    dual.roomtyp2 = 2;
    dual.timecod2e = true;
    dual.timecod2 = 0x1234;
    dual.addbsi = {1, 2, 3};
    FrameSpec stereo = PlainFrame(2);
    stereo.dialnorm2 = 3; // not sent in 2/0
    stereo.compre = true;
    stereo.compr = 0x33;
    const auto bytes = Join({builder.Frame(dual), builder.Frame(stereo)});
    auto d = NewDecoder();
    const auto first = std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2560);
    ASSERT_EQ(DecodeAll(*d, first).size(), kFrameSamples);
    EXPECT_EQ(d->bsi.acmod, 0);
    EXPECT_EQ(d->bsi.nfchans, 2);
    EXPECT_EQ(d->bsi.dialnorm2, 11);
    EXPECT_EQ(d->bsi.compr2, 0x5A);
    EXPECT_EQ(d->bsi.langcod2, 0x21);
    EXPECT_EQ(d->bsi.mixlevel2, 7);
    EXPECT_EQ(d->bsi.roomtyp2, 2);
    EXPECT_EQ(d->bsi.timecod2, 0x1234);
    EXPECT_EQ(d->bsi.addbsil, 2);
    EXPECT_EQ(d->bsi.addbsi[2], 3);
    ASSERT_EQ(DecodeAll(*d, std::vector<uint8_t>(bytes.begin() + 2560, bytes.end())).size(), kFrameSamples);
    EXPECT_EQ(d->bsi.acmod, 2);
    EXPECT_EQ(d->bsi.compr, 0x33);
    EXPECT_EQ(d->bsi.dialnorm2, 11) << "the 2/0 frame carries no second group";
    EXPECT_EQ(d->bsi.compr2, 0x5A);
}

TEST(SideInfo, FieldsNotSentKeepTheirValuesAcrossFrames)
{
    StreamBuilder builder;
    FrameSpec first = PlainFrame(2);
    AddTone(first, 0, 30, 0.25);
    first.blocks[0].dynrnge = true;
    first.blocks[0].dynrng = 0x55;
    first.blocks[0].cplstre = true; // coupling explicitly off
    // The next frame sends no exponents, allocation or dynamic range at all: everything is reused.
    FrameSpec second = first;
    second.blocks[0].dynrnge = false;
    second.blocks[0].cplstre = false;
    second.blocks[0].ch[0].expstr = second.blocks[0].ch[1].expstr = 0;
    second.blocks[0].baie = second.blocks[0].snroffste = false;
    auto d = NewDecoder();
    const auto pcm = DecodeAll(*d, Join({builder.Frame(first), builder.Frame(second)}));
    ASSERT_EQ(pcm.size(), 2 * kFrameSamples);
    EXPECT_EQ(d->blk.dynrng, 0x55);
    // The reused exponents and pointers carry the tone on: the second frame's last block matches the
    // first frame's last block.
    for (size_t i = kFrameSamples - 512; i < kFrameSamples; ++i)
        ASSERT_EQ(pcm[i], pcm[i + kFrameSamples]) << i;
}

TEST(Exponents, FullBandwidthD15ChannelDecodes253Exponents)
{
    StreamBuilder builder;
    FrameSpec f = PlainFrame(2);
    f.blocks[0].csnroffst = 5; // few mantissa bits: the loud exponents would not fit otherwise
    for (int ch = 0; ch < 2; ++ch) {
        f.blocks[0].ch[static_cast<size_t>(ch)].chbwcod = 60;
        // A zig-zag that uses every delta value.
        for (int k = 0; k < 256; ++k)
            f.blocks[0].ch[static_cast<size_t>(ch)].exps[static_cast<size_t>(k)] =
                10 + ch + (k % 5 == 0 ? 0 : (k % 5 < 3 ? 2 * (k % 5) : 2 * (5 - k % 5)));
    }
    const auto frame = builder.Frame(f);
    auto d = NewDecoder();
    StepFrame(*d, frame, [&](Decoder& dec, int block) {
        if (block != 0)
            return;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(dec.blk.nchgrps[ch], 84);
            EXPECT_EQ(dec.blk.endmant[ch], 253);
            for (int k = 0; k < 253; ++k)
                ASSERT_EQ(dec.blk.exp[ch][k],
                          f.blocks[0].ch[static_cast<size_t>(ch)].exps[static_cast<size_t>(k)])
                    << ch << " " << k;
            EXPECT_EQ(dec.blk.exp[ch][253], 0);
        }
    });
}

TEST(BitAllocation, AllOffsetsZeroGiveNoMantissas)
{
    for (bool dither : {false, true}) {
        StreamBuilder builder;
        FrameSpec f = PlainFrame(2);
        AddTone(f, 0, 40, 0.25);
        f.blocks[0].csnroffst = 0;
        f.blocks[0].ch[0].fsnroffst = f.blocks[0].ch[1].fsnroffst = 0;
        for (auto& b : f.blocks)
            b.ch[0].dither = b.ch[1].dither = dither;
        auto d = NewDecoder();
        StepFrame(*d, builder.Frame(f), [&](Decoder& dec, int) {
            for (int ch = 0; ch < 2; ++ch) {
                for (int k = 0; k < 256; ++k) {
                    ASSERT_EQ(dec.blk.bap[ch][k], 0);
                    const double limit =
                        dither ? 23170.0 / 32768 * std::ldexp(1.0, -dec.blk.exp[ch][k]) : 0.0;
                    ASSERT_LE(std::fabs(dec.coeffs[ch][k]), limit);
                }
            }
            if (dither) {
                EXPECT_NE(dec.coeffs[0][40], 0.0);
            }
        });
    }
}

// A delta of d x 128 on a band's mask must allocate exactly like an SNR offset lowered by d x 128
// for that band alone.
TEST(BitAllocation, DeltaSegmentsShiftTheMaskOfTheirBandsOnly)
{
    aurivox::BuildTables();
    const auto exps = ToneExponents(60);
    uint8_t exp[256];
    for (int k = 0; k < 256; ++k)
        exp[k] = static_cast<uint8_t>(exps[static_cast<size_t>(k)]);
    aurivox::AllocationInput base{};
    base.exp = exp;
    base.end = 181;
    base.fscod = 0;
    base.fgain = aurivox::kFastGain[4];
    base.snroffset = ((30 - 15) << 6) + (8 << 2);
    base.sdecay = aurivox::kSlowDecay[2];
    base.fdecay = aurivox::kFastDecay[1];
    base.sgain = aurivox::kSlowGain[1];
    base.dbknee = aurivox::kDbPerBit[2];
    base.floor = aurivox::kFloor[4];
    base.deltbae = 2;
    uint8_t plain[256] = {};
    ASSERT_TRUE(aurivox::AllocateChannel(base, plain));

    const uint16_t offsets[3] = {20, 5, 3}; // bands 20-22, 27-28, 31-34 (offsets add up)
    const uint16_t lengths[3] = {3, 2, 4};
    const uint16_t bas[3] = {7, 0, 3}; // +4, -4 and -1 steps of 128
    aurivox::AllocationInput delta = base;
    delta.deltbae = 1;
    delta.deltnseg = 2;
    delta.deltoffst = offsets;
    delta.deltlen = lengths;
    delta.deltba = bas;
    uint8_t shifted[256] = {};
    ASSERT_TRUE(aurivox::AllocateChannel(delta, shifted));

    const auto expectFor = [&](int band) {
        const int steps[3] = {4, -4, -1};
        int first = 0;
        for (int s = 0; s < 3; ++s) {
            first += offsets[s];
            if (band >= first && band < first + lengths[s])
                return steps[s];
            first += lengths[s];
        }
        return 0;
    };
    int changedBins = 0;
    for (int k = 0; k < 181; ++k) {
        const int band = aurivox::kMaskTab[k];
        aurivox::AllocationInput same = base;
        same.snroffset = base.snroffset - expectFor(band) * 128;
        uint8_t expected[256] = {};
        ASSERT_TRUE(aurivox::AllocateChannel(same, expected));
        ASSERT_EQ(shifted[k], expected[k]) << "bin " << k << " band " << band;
        changedBins += shifted[k] != plain[k];
    }
    EXPECT_GT(changedBins, 5);

    // Segments that run past band 49 are refused, not written outside the mask.
    const uint16_t far[1] = {31};
    const uint16_t wide[1] = {15};
    const uint16_t ba[1] = {5};
    delta.deltnseg = 0;
    delta.deltoffst = far;
    delta.deltlen = wide;
    delta.deltba = ba;
    delta.deltoffst = far;
    uint16_t farther[1] = {40};
    delta.deltoffst = farther;
    EXPECT_FALSE(aurivox::AllocateChannel(delta, shifted));
}

TEST(BitAllocation, DeltaModesNewReuseAndNoneAcrossBlocks)
{
    StreamBuilder builder;
    FrameSpec f = PlainFrame(2);
    AddTone(f, 0, 60, 0.25);
    f.blocks[1].deltbaie = f.blocks[2].deltbaie = f.blocks[3].deltbaie = true;
    f.blocks[1].ch[0].deltbae = 1;
    f.blocks[1].ch[0].deltas = {{31, 0, 4}, {3, 4, 0}}; // bands 34-37 around the tone (offsets add up)
    f.blocks[2].ch[0].deltbae = 0;                      // reuse the stored segments
    f.blocks[3].ch[0].deltbae = 2;                      // none
    for (int b = 1; b <= 3; ++b)
        f.blocks[static_cast<size_t>(b)].ch[1].deltbae = 2;
    std::vector<std::vector<uint8_t>> baps;
    auto d = NewDecoder();
    StepFrame(*d, builder.Frame(f),
              [&](Decoder& dec, int) { baps.emplace_back(dec.blk.bap[0], dec.blk.bap[0] + 256); });
    EXPECT_NE(baps[1], baps[0]) << "new segments change the allocation";
    EXPECT_EQ(baps[2], baps[1]) << "mode 0 reuses the segments";
    EXPECT_EQ(baps[3], baps[0]) << "mode 2 drops them";
    for (int k = 0; k < 256; ++k) {
        const int band = aurivox::kMaskTab[k];
        if (band < 34 || band >= 38) {
            EXPECT_EQ(baps[1][static_cast<size_t>(k)], baps[0][static_cast<size_t>(k)]) << k;
        } else {
            EXPECT_GE(baps[1][static_cast<size_t>(k)], baps[0][static_cast<size_t>(k)])
                << "a lower mask gives more bits";
        }
    }
}

// Delta segments of one frame do not reach into the next: a frame whose block 0 sends no delta
// information decodes exactly like the same frame after a frame without any.
TEST(BitAllocation, DeltaSegmentsEndWithTheirFrame)
{
    FrameSpec withDelta = PlainFrame(2);
    AddTone(withDelta, 0, 60, 0.2371); // not a level of the coarser quantisers
    FrameSpec plain = withDelta;
    withDelta.blocks[0].deltbaie = true;
    withDelta.blocks[0].ch[0].deltbae = 1;
    withDelta.blocks[0].ch[0].deltas = {{31, 0, 4}, {3, 4, 0}};
    withDelta.blocks[0].ch[1].deltbae = 2;
    StreamBuilder a;
    const auto afterDelta = Decode({a.Frame(withDelta), a.Frame(plain)});
    StreamBuilder b;
    const auto afterPlain = Decode({b.Frame(plain), b.Frame(plain)});
    ASSERT_EQ(afterDelta.size(), 2 * kFrameSamples);
    ASSERT_EQ(afterPlain.size(), 2 * kFrameSamples);
    EXPECT_NE(std::vector<int16_t>(afterDelta.begin(), afterDelta.begin() + kFrameSamples),
              std::vector<int16_t>(afterPlain.begin(), afterPlain.begin() + kFrameSamples));
    // The second frames differ only by the overlap of their first block with different frames.
    EXPECT_EQ(std::vector<int16_t>(afterDelta.begin() + kFrameSamples + 512, afterDelta.end()),
              std::vector<int16_t>(afterPlain.begin() + kFrameSamples + 512, afterPlain.end()));
}

// One channel of `bins` bins at bap `bap`, the frame buffer holding `code` in `bits` bits.
struct MantissaCase {
    int bap;
    unsigned code;
    int bits;
    std::vector<int> expected; // Q15 values of the first bins; empty: the code is invalid
};

class MantissaCodes : public ::testing::TestWithParam<MantissaCase>
{
};

TEST_P(MantissaCodes, DecodeToQ15LevelsOrRaiseTheFlag)
{
    const MantissaCase& c = GetParam();
    auto d = NewDecoder();
    d->bsi.nfchans = 1;
    const int bins = c.expected.empty() ? 1 : static_cast<int>(c.expected.size());
    d->blk.endmant[0] = static_cast<uint16_t>(bins);
    for (int k = 0; k < bins; ++k)
        d->blk.bap[0][k] = static_cast<uint8_t>(c.bap);
    // exponent 0: coefficient = value / 32768
    const uint32_t word = c.code << (32 - c.bits);
    d->frame[0] = static_cast<uint8_t>(word >> 24);
    d->frame[1] = static_cast<uint8_t>(word >> 16);
    d->frame[2] = static_cast<uint8_t>(word >> 8);
    d->frame[3] = static_cast<uint8_t>(word);
    aurivox::StartReader(*d, 0);
    aurivox::DecodeMantissas(*d);
    if (c.expected.empty()) {
        EXPECT_TRUE(d->error);
        EXPECT_EQ(d->coeffs[0][0], 0.0);
        return;
    }
    EXPECT_FALSE(d->error);
    for (int k = 0; k < bins; ++k)
        EXPECT_EQ(d->coeffs[0][k] * 32768, c.expected[static_cast<size_t>(k)]) << "bin " << k;
    EXPECT_EQ(d->reader.pos * 8 - static_cast<uint32_t>(d->reader.bits), static_cast<uint32_t>(c.bits));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MantissaCodes,
    ::testing::Values(MantissaCase{1, 5, 5, {-21845, 0, 21845}},
                      MantissaCase{1, 26, 5, {21845, 21845, 21845}}, MantissaCase{1, 27, 5, {}},
                      MantissaCase{2, 124, 7, {26214, 26214, 26214}},
                      MantissaCase{2, 7, 7, {-26214, -13107, 0}}, MantissaCase{2, 125, 7, {}},
                      MantissaCase{3, 0, 3, {-28086}}, MantissaCase{3, 6, 3, {28086}},
                      MantissaCase{3, 7, 3, {}}, MantissaCase{4, 120, 7, {29789, 29789}},
                      MantissaCase{4, 11, 7, {-23831, -29789}}, MantissaCase{4, 121, 7, {}},
                      MantissaCase{5, 14, 4, {30583}}, MantissaCase{5, 15, 4, {}},
                      MantissaCase{6, 0x10, 5, {-32768}}, MantissaCase{6, 0x0F, 5, {15 << 11}},
                      MantissaCase{14, 0x2001, 14, {(0x2001 - 0x4000) << 2}},
                      MantissaCase{15, 0x8001, 16, {-32767}}, MantissaCase{15, 0xFFFF, 16, {-1}}));

TEST(Mantissas, GroupsAreSharedAcrossChannelsInReadingOrder)
{
    auto d = NewDecoder();
    d->bsi.nfchans = 2;
    d->blk.endmant[0] = 2;
    d->blk.endmant[1] = 2;
    std::memset(d->blk.bap, 1, sizeof d->blk.bap);
    // Two 5-bit groups: 5 = (0, 1, 2) and 21 = (2, 1, 0).
    const uint32_t word = (5u << 27) | (21u << 22);
    for (int i = 0; i < 4; ++i)
        d->frame[i] = static_cast<uint8_t>(word >> (24 - 8 * i));
    aurivox::StartReader(*d, 0);
    aurivox::DecodeMantissas(*d);
    ASSERT_FALSE(d->error);
    const int expected[2][2] = {{-21845, 0}, {21845, 21845}};
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(d->coeffs[ch][k] * 32768, expected[ch][k]) << ch << " " << k;
}

TEST(Dither, StaysInRangeAndRepeatsAfterInitialisation)
{
    auto d = NewDecoder();
    int low = 0;
    int high = 0;
    double sum = 0;
    std::vector<int16_t> first;
    for (int i = 0; i < 100000; ++i) {
        const int v = aurivox::NextDither(*d);
        ASSERT_GE(v, -23170);
        ASSERT_LE(v, 23170);
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        if (i < 100)
            first.push_back(static_cast<int16_t>(v));
    }
    EXPECT_LT(low, -23000);
    EXPECT_GT(high, 23000);
    EXPECT_LT(std::fabs(sum / 100000), 300.0);
    aurivox::ResetDecoder(*d);
    for (int16_t v : first)
        ASSERT_EQ(aurivox::NextDither(*d), v);
}

// 2/0 with both channels coupled from bin 61 (cplbegf 2) to bin 109 (cplendf 3): four sub-bands,
// banded as {0}, {1, 2}, {3}.
FrameSpec CoupledStereo(const std::array<int, 3>& phase, bool phaseInUse)
{
    FrameSpec f = PlainFrame(2);
    for (BlockSpec& b : f.blocks) {
        b.cplinu = true;
        b.phsflginu = phaseInUse;
        b.cplbegf = 2;
        b.cplendf = 3;
        b.cplbndstrc = {0, 0, 1, 0};
        b.phsflg = {phase[0], phase[1], phase[2]};
        for (int ch = 0; ch < 2; ++ch) {
            ChannelSpec& c = b.ch[static_cast<size_t>(ch)];
            c.incpl = true;
            c.cplcoexp = {3, 3, 3}; // coordinate (0 + 16) / 32 x 2^-3 x 8 = 0.5
        }
        b.cplexps = ToneExponents(-100);
        for (int k : {66, 80, 100})
            b.cplmant[static_cast<size_t>(k)] = 0.5;
    }
    f.blocks[0].cplstre = true;
    for (int k = 0; k < 256; ++k)
        f.blocks[0].cplexps[static_cast<size_t>(k)] =
            std::min({24, 2 * std::abs(k - 66), 2 * std::abs(k - 80), 2 * std::abs(k - 100)});
    for (size_t b = 1; b < 6; ++b)
        f.blocks[b].cplexpstr = 0;
    return f;
}

TEST(Coupling, CoordinatesScaleTheCouplingChannelAndPhaseFlagsNegateChannel1)
{
    const struct {
        std::array<int, 3> phase;
        bool inUse;
    } cases[] = {{{0, 0, 0}, true}, {{0, 1, 0}, true}, {{1, 0, 1}, true}, {{1, 1, 1}, false}};
    for (const auto& c : cases) {
        StreamBuilder builder;
        auto d = NewDecoder();
        StepFrame(*d, builder.Frame(CoupledStereo(c.phase, c.inUse)), [&](Decoder& dec, int) {
            const int bandOf[3] = {0, 1, 2}; // bins 66 (sub-band 0), 80 (sub-band 1), 100 (sub-band 3)
            const int bins[3] = {66, 80, 100};
            for (int i = 0; i < 3; ++i) {
                const int k = bins[i];
                const double expected = 0.5 * 0.5 * std::ldexp(1.0, -dec.blk.exp[aurivox::kCplSlot][k]);
                EXPECT_NEAR(dec.coeffs[0][k], expected, expected * 1e-3) << k;
                const bool negate = c.inUse && c.phase[static_cast<size_t>(bandOf[i])];
                EXPECT_NEAR(dec.coeffs[1][k], negate ? -expected : expected, expected * 1e-3) << k;
            }
            EXPECT_EQ(dec.coeffs[0][120], 0.0) << "past the coupling end";
        });
    }
}

// The coupling channel's pointers as the standard computes them, band by band: power spectral
// density, band integration, excitation from the two leaks without low-frequency compensation,
// masking curve at 48 kHz, no delta segments, then offset, floor and the pointer table.
std::vector<int> StandardCouplingBap(const uint8_t* exp, int start, int end, const BlockSpec& p, int fleak,
                                     int sleak)
{
    const auto logAdd = [](int a, int b) {
        const int address = std::min(std::abs(a - b) >> 1, 255);
        return std::max(a, b) + aurivox::kLogAdd[address];
    };
    const int snroffset = ((p.csnroffst - 15) << 6) + (p.cplfsnroffst << 2);
    const int floor = aurivox::kFloor[p.floorcod];
    const int knee = aurivox::kDbPerBit[p.dbpbcod];
    int fast = 256 * fleak + 768;
    int slow = 256 * sleak + 768;
    std::vector<int> bap;
    for (int band = aurivox::kMaskTab[start]; band <= aurivox::kMaskTab[end - 1]; ++band) {
        const int first = std::max(start, int(aurivox::kBandStart[band]));
        const int last = std::min(end, aurivox::kBandStart[band] + aurivox::kBandSize[band]);
        int bandPsd = 3072 - 128 * exp[first];
        for (int bin = first + 1; bin < last; ++bin)
            bandPsd = logAdd(bandPsd, 3072 - 128 * exp[bin]);
        fast = std::max(fast - aurivox::kFastDecay[p.fdcycod], bandPsd - aurivox::kFastGain[p.cplfgaincod]);
        slow = std::max(slow - aurivox::kSlowDecay[p.sdcycod], bandPsd - aurivox::kSlowGain[p.sgaincod]);
        int excite = std::max(fast, slow);
        if (bandPsd < knee)
            excite += (knee - bandPsd) >> 2;
        const int mask = std::max(excite, int(aurivox::kHearingThreshold[0][band]));
        const int m = (std::max(mask - snroffset - floor, 0) & 0x1fe0) + floor;
        for (int bin = first; bin < last; ++bin)
            bap.push_back(aurivox::kBapTab[std::clamp((3072 - 128 * exp[bin] - m) >> 5, 0, 63)]);
    }
    return bap;
}

// Blocks that send only new coupling leaks get pointers from them; the blocks after keep them.
TEST(BitAllocation, NewCouplingLeaksRecomputeTheCouplingPointers)
{
    FrameSpec f = CoupledStereo({0, 0, 0}, false);
    const int leaks[6][2] = {{1, 2}, {1, 2}, {7, 6}, {7, 6}, {0, 7}, {0, 7}}; // in effect per block
    for (int b : {0, 2, 4}) {
        BlockSpec& blk = f.blocks[static_cast<size_t>(b)];
        blk.cplleake = true;
        blk.cplfleak = leaks[b][0];
        blk.cplsleak = leaks[b][1];
    }
    StreamBuilder builder;
    auto d = NewDecoder();
    std::vector<int> previous;
    StepFrame(*d, builder.Frame(f), [&](Decoder& dec, int block) {
        const aurivox::AudioBlock& a = dec.blk;
        ASSERT_EQ(a.cplstrtmant, 61);
        ASSERT_EQ(a.cplendmant, 109);
        const auto expected = StandardCouplingBap(a.exp[aurivox::kCplSlot], 61, 109, f.blocks[0],
                                                  leaks[block][0], leaks[block][1]);
        const std::vector<int> actual(a.bap[aurivox::kCplSlot] + 61, a.bap[aurivox::kCplSlot] + 109);
        EXPECT_EQ(actual, expected) << "block " << block;
        if (block == 2 || block == 4) {
            EXPECT_NE(expected, previous) << "the leaks of block " << block << " change the pointers";
        }
        previous = expected;
        for (int k : {66, 80, 100}) {
            const double want = 0.5 * 0.5 * std::ldexp(1.0, -a.exp[aurivox::kCplSlot][k]);
            EXPECT_NEAR(dec.coeffs[0][k], want, want * 0.05) << "block " << block << " bin " << k;
        }
    });
}

struct RematrixCase {
    const char* name;
    bool coupling;
    int cplbegf;
    int flaggedBand;
    int first, last; // bins of the flagged band
};

class Rematrixing : public ::testing::TestWithParam<RematrixCase>
{
};

TEST_P(Rematrixing, FlaggedBandOnlyBecomesSumAndDifference)
{
    const RematrixCase& c = GetParam();
    FrameSpec f = PlainFrame(2);
    const int probes[] = {12, 13, 24, 25, 36, 37, 48, 60, 61, 100, 252};
    for (BlockSpec& b : f.blocks) {
        b.rematstr = true;
        b.rematflg = {0, 0, 0, 0};
        b.rematflg[static_cast<size_t>(c.flaggedBand)] = 1;
        if (c.coupling) {
            b.cplinu = true;
            b.cplbegf = c.cplbegf;
            b.cplendf = 15;
            for (auto& ch : b.ch)
                ch.incpl = true;
            b.cplexps = ToneExponents(-100);
        }
    }
    f.blocks[0].cplstre = c.coupling;
    for (size_t b = 1; b < 6; ++b)
        f.blocks[b].cplexpstr = 0;
    f.blocks[0].ch[0].chbwcod = f.blocks[0].ch[1].chbwcod = 60;
    const int end = c.coupling ? 12 * c.cplbegf + 37 : 253;
    for (int k : probes)
        if (k < end)
            AddTone(f, 0, k, 0.125);
    StreamBuilder builder;
    auto d = NewDecoder();
    StepFrame(*d, builder.Frame(f), [&](Decoder& dec, int) {
        for (int k : probes) {
            if (k >= end)
                continue;
            const double l = dec.coeffs[0][k];
            ASSERT_NE(l, 0.0) << k;
            const bool inside = k >= c.first && k <= c.last;
            EXPECT_EQ(dec.coeffs[1][k], inside ? l : 0.0) << "bin " << k;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(BandRule, Rematrixing,
                         ::testing::Values(RematrixCase{"NoCouplingBand0", false, 0, 0, 13, 24},
                                           RematrixCase{"NoCouplingBand3", false, 0, 3, 61, 252},
                                           RematrixCase{"CouplingAt0TwoBandsEndAt36", true, 0, 1, 25, 36},
                                           RematrixCase{"CouplingAt1ThreeBandsEndAt48", true, 1, 2, 37, 48},
                                           RematrixCase{"CouplingAt2ThirdBandEndsAt60", true, 2, 2, 37, 60},
                                           RematrixCase{"CouplingAt5FourthBandEndsAt96", true, 5, 3, 61, 96}),
                         [](const auto& info) { return info.param.name; });

// Frames that fail to decode produce nothing, and the next checked frame is dropped as well.
TEST(ErrorFlag, BadBlockAbandonsTheFrameAndDropsTheNext)
{
    const std::function<void(FrameSpec&)> faults[] = {
        [](FrameSpec& f) {
            f.blocks[2].ch[1].chbwcod = 61;
            f.blocks[2].ch[1].expstr = 1;
        },
        [](FrameSpec& f) { f.blocks[0].ch[0].firstExpCode = 125; },
        [](FrameSpec& f) {
            f.blocks[3].ch[0].exps = ToneExponents(-100);
            f.blocks[3].ch[0].expstr = 1;
            f.blocks[3].ch[0].exps[0] = 0;
            f.blocks[3].ch[0].firstExpCode = 0;
        }, // 0 - 2 < 0
    };
    for (size_t i = 0; i < std::size(faults); ++i) {
        StreamBuilder builder;
        FrameSpec good = PlainFrame(2);
        AddTone(good, 0, 20, 0.25);
        FrameSpec bad = good;
        bad.allowErrors = true;
        faults[i](bad);
        const auto pcm =
            Decode({builder.Frame(good), builder.Frame(bad), builder.Frame(good), builder.Frame(good)});
        EXPECT_EQ(pcm.size(), 2 * kFrameSamples) << "fault " << i;
    }
}

// Block switching: a sine analysed with the A/52 forward transforms, short blocks in the middle of
// long ones, comes back without a seam.
TEST(BlockSwitching, ShortBlocksNextToLongBlocksOverlapWithoutDiscontinuity)
{
    constexpr int kBlocks = 12;
    const double hz = 1031.25;
    std::vector<double> signal(256 * (kBlocks + 1));
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = 0.3 * std::sin(2 * M_PI * hz * static_cast<double>(n) / 48000 + 0.4);
    const auto window = [](int n) { return n < 256 ? aurivox::kWindow[n] : aurivox::kWindow[511 - n]; };
    const auto analyse = [&](int block, bool shortBlocks) {
        std::array<double, 256> X{};
        const double* x = &signal[static_cast<size_t>(256 * block)];
        if (!shortBlocks) {
            for (int k = 0; k < 256; ++k) {
                double sum = 0;
                for (int n = 0; n < 512; ++n)
                    sum += x[n] * window(n) *
                           std::cos(2 * M_PI / 2048 * (2 * n + 1) * (2 * k + 1) + M_PI / 4 * (2 * k + 1));
                X[static_cast<size_t>(k)] = -2.0 / 512 * sum;
            }
        } else {
            for (int k = 0; k < 128; ++k) {
                double even = 0;
                double odd = 0;
                for (int n = 0; n < 256; ++n) {
                    even += x[n] * window(n) * std::cos(2 * M_PI / 1024 * (2 * n + 1) * (2 * k + 1));
                    odd += x[256 + n] * window(256 + n) *
                           std::cos(2 * M_PI / 1024 * (2 * n + 1) * (2 * k + 1) + M_PI / 2 * (2 * k + 1));
                }
                X[static_cast<size_t>(2 * k)] = -2.0 / 256 * even;
                X[static_cast<size_t>(2 * k + 1)] = -2.0 / 256 * odd;
            }
        }
        return X;
    };
    const auto exponentsFor = [](const std::array<double, 256>& X) {
        std::array<int, 256> e{};
        for (int k = 0; k < 256; ++k) {
            const double a = std::fabs(X[static_cast<size_t>(k)]);
            e[static_cast<size_t>(k)] =
                a > 0 ? std::clamp(static_cast<int>(std::floor(-std::log2(a))), 0, 24) : 24;
        }
        e[0] = std::min(e[0], 15);
        for (int k = 1; k < 256; ++k)
            e[static_cast<size_t>(k)] =
                std::min(e[static_cast<size_t>(k)], e[static_cast<size_t>(k - 1)] + 2);
        for (int k = 254; k >= 0; --k)
            e[static_cast<size_t>(k)] =
                std::min(e[static_cast<size_t>(k)], e[static_cast<size_t>(k + 1)] + 2);
        return e;
    };
    const auto run = [&](int switchedBlock) {
        StreamBuilder builder;
        std::vector<std::vector<uint8_t>> frames;
        for (int fr = 0; fr < kBlocks / 6; ++fr) {
            FrameSpec f = PlainFrame(2);
            for (int b = 0; b < 6; ++b) {
                const int block = fr * 6 + b;
                const bool shortBlocks = block == switchedBlock || block == switchedBlock + 1;
                BlockSpec& blk = f.blocks[static_cast<size_t>(b)];
                blk.ch[0].blksw = shortBlocks;
                blk.ch[0].coeffs = analyse(block, shortBlocks);
                blk.ch[0].exps = exponentsFor(blk.ch[0].coeffs);
                blk.ch[0].expstr = 1;
                blk.ch[0].chbwcod = 60;
                blk.ch[1].expstr = b == 0;
                blk.baie = blk.snroffste = true;
                blk.csnroffst = 63;
                blk.ch[0].fsnroffst = 15;
            }
            frames.push_back(builder.Frame(f));
        }
        return Decode(frames);
    };
    for (int switched : {-10, 4, 5, 7}) {
        const auto pcm = run(switched);
        ASSERT_EQ(pcm.size(), static_cast<size_t>(kBlocks) * 512);
        double worst = 0;
        // Output block b holds input samples 256 b .. 256 b + 255; block 0 has no earlier half.
        for (size_t n = 256; n < 256 * kBlocks; ++n) {
            worst = std::max(worst, std::fabs(pcm[2 * n] / 32768.0 - signal[n]));
        }
        // AC-3 never codes bins 253-255; a short transform's half-tapered window leaks about 0.5 % of
        // the level there, so blocks next to short ones allow more than the long-only stream.
        EXPECT_LT(worst, switched < 0 ? 4e-4 : 4e-3) << "short blocks at " << switched;
    }
}

} // namespace
