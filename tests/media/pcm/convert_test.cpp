/*
 * These tests check a rate converter for 16-bit stereo PCM that repeats or drops whole 4-byte
 * frames instead of mixing samples. Frames builds input in which every frame carries its own
 * number, and SourceFrames reads back which input frame each output frame came from. Equal rates
 * hand back the caller's pointer unchanged. Otherwise the result goes into the converter's own
 * buffer, which is reused across calls and rate changes. A negative size, a null pointer or a rate
 * that is not positive gives 0 bytes and a null output.
 */
#include "pcm/PCMConvHzFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Stereo frames whose left sample is the frame number and right sample its negative.
std::vector<short> Frames(int count)
{
    std::vector<short> pcm;
    for (int i = 0; i < count; ++i) {
        pcm.push_back(static_cast<short>(i));
        pcm.push_back(static_cast<short>(-i));
    }
    return pcm;
}

// Frame numbers of the converted data, checking that each frame kept its right sample.
std::vector<int> SourceFrames(const short* out, int bytes)
{
    std::vector<int> picked;
    // Each frame is two shorts, or 4 bytes. Any trailing bytes that do not fill a frame are
    // ignored.
    for (int f = 0; f < bytes / 4; ++f) {
        EXPECT_EQ(out[2 * f + 1], -out[2 * f]);
        picked.push_back(out[2 * f]);
    }
    return picked;
}

TEST(PCMConvHzFilter, EqualRatesPassTheInputThrough)
{
    CPCMConvHzFilter conv; // 48000 both ways until SetRate
    std::vector<short> pcm = Frames(10);
    const short* out = nullptr;
    // At equal rates even 39 bytes, which is not a whole number of frames, come back untouched.
    EXPECT_EQ(conv.Convert(pcm.data(), 39, &out), 39);
    EXPECT_EQ(out, pcm.data());
    conv.SetRate(44100, 44100);
    EXPECT_EQ(conv.Convert(pcm.data(), 40, &out), 40);
    EXPECT_EQ(out, pcm.data());
}

TEST(PCMConvHzFilter, PicksNearestEarlierFrames)
{
    struct Case {
        int inRate, outRate, frames;
        std::vector<int> want;
    };
    const Case cases[] = {
        // Step 2/3 as a running double sum: 0, .667, 1.333, 2, 2.667, 3.333, 3.999... -> 7 frames.
        {32000, 48000, 4, {0, 0, 1, 2, 2, 3, 3}},
        {24000, 48000, 3, {0, 0, 1, 1, 2, 2}},
        {96000, 48000, 7, {0, 2, 4, 6}},
        {48000, 32000, 6, {0, 1, 3, 4}},
        {32000, 48000, 0, {}},
    };
    CPCMConvHzFilter conv;
    for (const Case& c : cases) {
        conv.SetRate(c.inRate, c.outRate);
        std::vector<short> pcm = Frames(c.frames);
        const short* out = nullptr;
        const int bytes = conv.Convert(pcm.data(), c.frames * 4, &out);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(SourceFrames(out, bytes), c.want) << c.inRate << " -> " << c.outRate;
    }
}

TEST(PCMConvHzFilter, ChunkLengthsFollowTheStep)
{
    CPCMConvHzFilter conv;
    std::vector<short> pcm = Frames(1152);
    const short* out = nullptr;
    conv.SetRate(44100, 48000);
    // 1152 frames at 44100 to 48000 give 1152 × 48000 / 44100 ≈ 1253.9, which becomes 1254 output
    // frames.
    EXPECT_EQ(conv.Convert(pcm.data(), 1152 * 4, &out), 1254 * 4);
    // 48000 -> 44100 drops about one frame in twelve.
    conv.SetRate(48000, 44100);
    const int bytes = conv.Convert(pcm.data(), 1152 * 4, &out);
    // 1152 × 44100 / 48000 ≈ 1058.4, and the converter emits 1059 frames.
    EXPECT_EQ(bytes / 4, 1059);
    const std::vector<int> picked = SourceFrames(out, bytes);
    int dropped = 0;
    for (std::size_t k = 1; k < picked.size(); ++k) {
        ASSERT_GE(picked[k] - picked[k - 1], 1);
        ASSERT_LE(picked[k] - picked[k - 1], 2);
        dropped += picked[k] - picked[k - 1] - 1;
    }
    // Input frames skipped between picks, plus the frames after the last pick, make up all the
    // frames that were not emitted.
    EXPECT_EQ(dropped, 1152 - 1059 - (1151 - picked.back()));
    // An odd trailing part of a frame is not converted.
    conv.SetRate(24000, 48000);
    // 11 bytes are 2 whole frames and 3 stray bytes. Doubling the 2 frames gives 4 frames, or 16
    // bytes.
    EXPECT_EQ(conv.Convert(pcm.data(), 4 * 2 + 3, &out), 4 * 4);
}

TEST(PCMConvHzFilter, BufferGrowsOnlyForLargerChunksAndSurvivesRateChanges)
{
    CPCMConvHzFilter conv;
    conv.SetRate(32000, 48000);
    std::vector<short> pcm = Frames(100);
    const short* big = nullptr;
    const short* small = nullptr;
    ASSERT_GT(conv.Convert(pcm.data(), 400, &big), 0);
    ASSERT_GT(conv.Convert(pcm.data(), 40, &small), 0);
    // The 10-frame chunk fits in the buffer grown for 100 frames, so the same buffer comes back.
    // The same happens after the rate change, with 50 frames.
    EXPECT_EQ(small, big);
    conv.SetRate(44100, 48000);
    ASSERT_GT(conv.Convert(pcm.data(), 200, &small), 0);
    EXPECT_EQ(small, big);
}

TEST(PCMConvHzFilter, BadInputGivesNoData)
{
    std::vector<short> pcm = Frames(8);
    // out starts out non-null, so the check below shows that a failed conversion clears it.
    const short* out = pcm.data();
    CPCMConvHzFilter conv;
    conv.SetRate(44100, 48000);
    EXPECT_EQ(conv.Convert(pcm.data(), -4, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(conv.Convert(nullptr, 32, &out), 0);
    EXPECT_EQ(conv.Convert(pcm.data(), 32, nullptr), 0);
    // Rates that give no usable step would never end or never start.
    for (auto [in, outRate] : {std::pair{0, 48000}, {-44100, 48000}, {44100, 0}, {44100, -48000}}) {
        conv.SetRate(in, outRate);
        out = pcm.data();
        EXPECT_EQ(conv.Convert(pcm.data(), 32, &out), 0) << in << " " << outRate;
        EXPECT_EQ(out, nullptr);
    }
}

} // namespace
