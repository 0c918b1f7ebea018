// Malformed frames that pass the frame check: side information the decoder does not validate, bit
// reads past the frame buffer, and mutated real frames. Built with the sanitizers, so any read or
// write outside the decoder's memory fails the run; each damaged frame must give no output and
// leave the decoder working.
#include "AudioBlock.h"
#include "BitReader.h"
#include "FrameDriver.h"
#include "Scenes.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{

using namespace aurivox_test;

constexpr size_t kFrameSamples = 1536 * 2;

struct Fault {
    const char* name;
    std::function<void(FrameSpec&)> apply;
};

class MalformedSideInfo : public ::testing::TestWithParam<Fault>
{
};

TEST_P(MalformedSideInfo, AbandonsTheFrameAndDropsTheNextOnly)
{
    StreamBuilder builder;
    FrameSpec good = PlainFrame(2);
    AddTone(good, 0, 20, 0.25);
    FrameSpec bad = good;
    bad.allowErrors = true;
    GetParam().apply(bad);
    const auto frames = {builder.Frame(good), builder.Frame(bad), builder.Frame(good), builder.Frame(good)};
    EXPECT_EQ(DecodeAll(*NewDecoder(), Join(frames), 1).size(), 2 * kFrameSamples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSideInfo,
    ::testing::Values(Fault{"CouplingBeginPastEnd",
                            [](FrameSpec& f) {
                                auto& b = f.blocks[1];
                                f.blocks[1].cplstre = b.cplinu = true;
                                b.cplbegf = 15;
                                b.cplendf = 0;
                                b.ch[0].incpl = b.ch[1].incpl = true;
                            }},
                      Fault{"DeltaSegmentsPastBand49",
                            [](FrameSpec& f) {
                                f.blocks[2].deltbaie = true;
                                f.blocks[2].ch[0].deltbae = 1;
                                f.blocks[2].ch[0].deltas = {{31, 0, 4}, {15, 15, 6}};
                            }},
                      Fault{"ExponentsAbove24",
                            [](FrameSpec& f) {
                                auto& c = f.blocks[0].ch[1];
                                for (int k = 0; k < 256; ++k)
                                    c.exps[static_cast<size_t>(k)] = std::min(15 + 2 * k, 40);
                            }},
                      Fault{"BandwidthCode61", [](FrameSpec& f) { f.blocks[0].ch[0].chbwcod = 61; }},
                      Fault{"BandwidthCode63", [](FrameSpec& f) { f.blocks[0].ch[1].chbwcod = 63; }},
                      Fault{"FieldsRunPastTheFrame",
                            [](FrameSpec& f) {
                                f.frmsizecod = 0; // 128 bytes for a block full of 16-bit mantissas
                                f.blocks[0].csnroffst = 63;
                                for (auto& c : f.blocks[0].ch) {
                                    c.exps.fill(0);
                                    c.chbwcod = 60;
                                    c.fsnroffst = 15;
                                }
                            }}),
    [](const auto& info) { return info.param.name; });

TEST(BitReader, ReadsPastTheBufferGiveZerosAndFlagOverrun)
{
    auto d = NewDecoder();
    for (int i = 0; i < aurivox::kFrameBufferBytes; ++i)
        d->frame[i] = 0xFF;
    aurivox::StartReader(*d, aurivox::kFrameBufferBytes - 4);
    EXPECT_EQ(aurivox::ReadBits(*d, 24), 0xFFFFFFu);
    EXPECT_FALSE(d->reader.overrun);
    EXPECT_EQ(aurivox::ReadBits(*d, 16), 0xFF00u);
    EXPECT_TRUE(d->reader.overrun);
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(aurivox::ReadBits(*d, 24), 0u);
}

TEST(BitReader, MantissasPastTheBufferGiveZerosAndFlagTheBlock)
{
    auto d = NewDecoder();
    for (int i = 0; i < aurivox::kFrameBufferBytes; ++i)
        d->frame[i] = 0xFF;
    d->bsi.nfchans = 1;
    d->blk.endmant[0] = 200;
    for (int k = 0; k < 200; ++k)
        d->blk.bap[0][k] = 15; // 16-bit mantissas, exponent 0: 400 bytes, far past the buffer
    aurivox::StartReader(*d, aurivox::kFrameBufferBytes - 4);
    aurivox::ReadBits(*d, 24);
    aurivox::DecodeMantissas(*d);
    EXPECT_EQ(d->coeffs[0][0] * 32768, -256); // the last byte, then zeros
    for (int k = 1; k < 200; ++k)
        ASSERT_EQ(d->coeffs[0][k], 0.0) << "bin " << k;
    EXPECT_TRUE(d->reader.overrun);
    EXPECT_TRUE(d->error);
}

// Real frames with random bytes changed and the CRC repaired, so the damage reaches the block decoder.
TEST(MutatedFrames, NeverEscapeTheDecoderAndItRecovers)
{
    const auto names = {"ac3/5_1_48000.ac3", "ac3/stereo_44100.ac3", "ac3/4_1_32000.ac3",
                        "ac3/mono_48000.ac3"};
    std::mt19937 rng(20240611);
    for (const char* name : names) {
        const auto frames = SplitFrames(ReadFile(FixturePath(name)));
        ASSERT_GE(frames.size(), 10u);
        for (int round = 0; round < 60; ++round) {
            auto damaged = frames;
            auto& f = damaged[5];
            const int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits; ++e)
                f[5 + rng() % (f.size() - 7)] ^= static_cast<uint8_t>(1u << (rng() % 8));
            SealFrame(f);
            auto d = NewDecoder();
            const auto pcm = DecodeAll(*d, Join(damaged), 1 + rng() % 3000);
            const size_t count = pcm.size() / kFrameSamples;
            // Frames 0-4 and 7 onwards always decode; 5 may fail, and then 6 is dropped.
            EXPECT_GE(count, frames.size() - 2) << name << " round " << round;
            EXPECT_LE(count, frames.size()) << name << " round " << round;
        }
    }
}

} // namespace
