// Framing over chunks, the frame check, header errors, the error flag and the output bound, on
// ffmpeg-made fixture streams and frames built here.
#include "FrameBuilder.h"
#include "FrameDriver.h"
#include "Framer.h"
#include "Streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace
{

using namespace aurivox_test;

constexpr size_t kFramePairs = 1536; // stereo pairs per frame

std::vector<uint8_t> Fixture(const std::string& name)
{
    return ReadFile(FixturePath("ac3/" + name + ".ac3"));
}

// Largest difference between two decodes, in samples.
int MaxDiff(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t aFrom, size_t bFrom,
            size_t count)
{
    int worst = 0;
    for (size_t i = 0; i < count; ++i)
        worst = std::max(worst, std::abs(a[aFrom + i] - b[bFrom + i]));
    return worst;
}

// The frame check's CRC one bit at a time: x^16 + x^15 + x^2 + 1, MSB first, initial 0.
uint16_t BitwiseCrc(const std::vector<uint8_t>& bytes)
{
    unsigned crc = 0;
    for (uint8_t byte : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            const unsigned top = ((crc >> 15) ^ (byte >> bit)) & 1u;
            crc = ((crc << 1) & 0xFFFF) ^ (top ? 0x8005 : 0);
        }
    return static_cast<uint16_t>(crc);
}

TEST(FrameCheck, CrcMatchesTheBitwiseDivisionAtEveryLengthRemainder)
{
    std::mt19937 rng(11);
    for (size_t size : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1534, 3838}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
        EXPECT_EQ(aurivox::Crc16(bytes.data(), static_cast<uint32_t>(size)), BitwiseCrc(bytes))
            << size << " bytes";
    }
    const std::vector<uint8_t> ones(64, 0xFF);
    EXPECT_EQ(aurivox::Crc16(ones.data(), 64), BitwiseCrc(ones));
}

struct ChunkCase {
    const char* stream;
    size_t chunk;
};

class ChunkedFeeding : public ::testing::TestWithParam<ChunkCase>
{
};

TEST_P(ChunkedFeeding, GivesTheSameBytesAsOneCall)
{
    const auto bytes = Fixture(GetParam().stream);
    const auto whole = DecodeAll(*NewDecoder(), bytes, 0);
    const auto frames = SplitFrames(bytes);
    ASSERT_EQ(whole.size(), frames.size() * kFramePairs * 2);
    EXPECT_EQ(DecodeAll(*NewDecoder(), bytes, GetParam().chunk), whole);
}

INSTANTIATE_TEST_SUITE_P(Streams, ChunkedFeeding,
                         ::testing::Values(ChunkCase{"stereo_48000", 1}, ChunkCase{"stereo_48000", 2},
                                           ChunkCase{"stereo_48000", 3}, ChunkCase{"stereo_48000", 1000},
                                           ChunkCase{"5_1_44100", 1}, ChunkCase{"5_1_44100", 7},
                                           ChunkCase{"mono_32000", 1}, ChunkCase{"mono_32000", 4095}));

TEST(Framing, AlternatingFrameSizesAt44100AreAllDecoded)
{
    const auto bytes = Fixture("stereo_44100");
    const auto frames = SplitFrames(bytes);
    std::set<size_t> sizes;
    size_t total = 0;
    for (const auto& f : frames) {
        sizes.insert(f.size());
        total += f.size();
    }
    ASSERT_EQ(total, bytes.size());
    EXPECT_EQ(sizes.size(), 2u) << "both padded and unpadded 44.1 kHz frames";
    EXPECT_EQ(DecodeAll(*NewDecoder(), bytes).size(), frames.size() * kFramePairs * 2);
}

TEST(Framing, EmptyOrNullChunkReturnsTheOffset)
{
    auto d = NewDecoder();
    const uint8_t byte = 0x0B;
    EXPECT_EQ(aurivox::DecodeData(*d, &byte, 0, 6144), 6144);
    EXPECT_EQ(aurivox::DecodeData(*d, nullptr, 100, 12288), 12288);
    EXPECT_EQ(aurivox::DecodeData(*d, &byte, -5, 0), 0);
}

TEST(Framing, NoSyncWordConsumesEverythingWithoutOutput)
{
    const auto noise = ReadFile(FixturePath("notmpeg.vob"));
    auto d = NewDecoder();
    EXPECT_EQ(DecodeAll(*d, noise, 4096).size(), 0u);
    // The decoder is still usable: a real stream right after decodes (its first frame may be lost to
    // a candidate that began in the noise).
    const auto bytes = Fixture("stereo_48000");
    EXPECT_GE(DecodeAll(*d, bytes).size(), (SplitFrames(bytes).size() - 1) * kFramePairs * 2);
}

// Stream edits and the frames that must come out: (index into the clean frames) per output frame.
struct DamageCase {
    const char* name;
    int damaged;           // frame index
    bool fscod3;           // set fscod to 3, else flip one byte of the audio data
    bool resealed;         // repair the CRC after the edit
    std::vector<int> kept; // clean frame indices that must appear in the output, in order
};

class Damage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(Damage, DropsTheRightFrames)
{
    const DamageCase& c = GetParam();
    auto frames = SplitFrames(Fixture("stereo_48000"));
    frames.resize(6);
    const auto clean = DecodeAll(*NewDecoder(), Join(frames));
    auto& f = frames[static_cast<size_t>(c.damaged)];
    if (c.fscod3)
        f[4] = static_cast<uint8_t>(f[4] | 0xC0);
    else
        f[f.size() / 2] ^= 0x5A;
    if (c.resealed)
        SealFrame(f);
    const auto out = DecodeAll(*NewDecoder(), Join(frames));
    ASSERT_EQ(out.size(), c.kept.size() * kFramePairs * 2);
    for (size_t i = 0; i < c.kept.size(); ++i) {
        const size_t from = static_cast<size_t>(c.kept[i]) * kFramePairs * 2;
        // A frame after a gap overlaps its first block with an older block; later blocks match up
        // to the dither, whose values are drawn in another order once a frame is missing.
        const bool afterGap = c.kept[i] != static_cast<int>(i) && (i == 0 || c.kept[i] != c.kept[i - 1] + 1);
        const size_t skip = afterGap ? 512 : 0;
        EXPECT_LE(MaxDiff(out, clean, i * kFramePairs * 2 + skip, from + skip, kFramePairs * 2 - skip), 8)
            << "output frame " << i << " = clean frame " << c.kept[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Damage,
    ::testing::Values(DamageCase{"CorruptByteOnlyLosesThatFrame", 2, false, false, {0, 1, 3, 4, 5}},
                      DamageCase{"Fscod3FailingCrcAlsoDropsTheNextFrame", 2, true, false, {0, 1, 4, 5}},
                      DamageCase{"Fscod3WithGoodCrcIsDroppedByTheErrorFlag", 2, true, true, {0, 1, 3, 4, 5}},
                      DamageCase{
                          "Fscod3InTheFirstHeaderIsNoFrameButRaisesTheFlag", 0, true, false, {2, 3, 4, 5}}),
    [](const auto& info) { return info.param.name; });

TEST(Framing, SpuriousSyncWithFrameSizeCodeAbove37IsSkipped)
{
    auto frames = SplitFrames(Fixture("stereo_48000"));
    frames.resize(4);
    const auto clean = DecodeAll(*NewDecoder(), Join(frames));
    for (uint8_t code : {38, 45, 63}) {
        auto junk = frames;
        // Between two frames: a sync word, crc1 and a header byte with no frame length.
        junk[1].insert(junk[1].end(), {0x0B, 0x77, 0x12, 0x34, code});
        EXPECT_EQ(DecodeAll(*NewDecoder(), Join(junk), 1), clean) << int(code);
    }
}

TEST(Framing, ChunkEndingBetweenTheSyncBytesKeepsTheFirstByte)
{
    const auto frames = SplitFrames(Fixture("stereo_48000"));
    const auto bytes = Join({frames[0], frames[1]});
    const auto clean = DecodeAll(*NewDecoder(), bytes);
    auto d = NewDecoder();
    const size_t split = frames[0].size() + 1; // after the 0x0B of the second frame
    int32_t end = aurivox::DecodeData(*d, bytes.data(), static_cast<int32_t>(split), 0);
    EXPECT_EQ(end, 6144);
    end = aurivox::DecodeData(*d, bytes.data() + split, static_cast<int32_t>(bytes.size() - split), end);
    ASSERT_EQ(end, 12288);
    EXPECT_EQ(std::vector<int16_t>(reinterpret_cast<int16_t*>(d->out),
                                   reinterpret_cast<int16_t*>(d->out) + end / 2),
              clean);
}

TEST(OutputBound, FramesPastTheBufferWaitForTheNextCall)
{
    const auto bytes = Fixture("5_1_48000");
    const size_t frameCount = SplitFrames(bytes).size();
    ASSERT_GT(frameCount, 8u);
    const auto reference = DecodeAll(*NewDecoder(), bytes, 1);

    auto d = NewDecoder();
    std::vector<int16_t> got;
    const auto take = [&](int32_t from, int32_t to) {
        got.insert(got.end(), reinterpret_cast<int16_t*>(d->out) + from / 2,
                   reinterpret_cast<int16_t*>(d->out) + to / 2);
    };
    // Start three frames in: only five more fit; the rest of the input waits.
    int32_t end = aurivox::DecodeData(*d, bytes.data(), static_cast<int32_t>(bytes.size()), 3 * 6144);
    EXPECT_EQ(end, 49152);
    take(3 * 6144, end);
    // An offset with no room left keeps everything for later.
    EXPECT_EQ(aurivox::DecodeData(*d, nullptr, 0, 49152 - 6143), 49152 - 6143);
    while ((end = aurivox::DecodeData(*d, nullptr, 0, 0)) > 0)
        take(0, end);
    EXPECT_EQ(got, reference);
}

TEST(OutputBound, InputKeptBackIsDecodedBeforeNewInput)
{
    const auto bytes = Fixture("stereo_48000");
    const auto reference = DecodeAll(*NewDecoder(), bytes, 1);
    auto d = NewDecoder();
    std::vector<int16_t> got;
    const size_t half = bytes.size() / 2;
    int32_t end = aurivox::DecodeData(*d, bytes.data(), static_cast<int32_t>(half), 0);
    got.insert(got.end(), reinterpret_cast<int16_t*>(d->out), reinterpret_cast<int16_t*>(d->out) + end / 2);
    end = aurivox::DecodeData(*d, bytes.data() + half, static_cast<int32_t>(bytes.size() - half), 0);
    got.insert(got.end(), reinterpret_cast<int16_t*>(d->out), reinterpret_cast<int16_t*>(d->out) + end / 2);
    while ((end = aurivox::DecodeData(*d, nullptr, 0, 0)) > 0)
        got.insert(got.end(), reinterpret_cast<int16_t*>(d->out),
                   reinterpret_cast<int16_t*>(d->out) + end / 2);
    EXPECT_EQ(got, reference);
}

} // namespace
