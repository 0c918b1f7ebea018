#include "pcm/PCMWavVolume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

std::vector<std::int16_t> Scale16(std::vector<std::int16_t> samples, int volume)
{
    CPCMWavVolume::Apply(samples.data(), static_cast<int>(samples.size() * 2), volume, 16);
    return samples;
}

TEST(PCMWavVolume, SixteenBitCases)
{
    struct Case {
        int volume;
        std::vector<std::int16_t> in, want;
    };
    const Case cases[] = {
        {100, {-32768, -1, 0, 1, 32767}, {-32768, -1, 0, 1, 32767}},
        {0, {-32768, -1, 1, 32767}, {0, 0, 0, 0}},
        {200, {20000, -20000, 100, -100}, {32767, -32768, 200, -199}}, // -199.5 truncates to -199
        {50, {-3, -1, 1, 3}, {-1, 0, 1, 2}},                           // +0.5 then truncation toward zero
        {150, {3, -3, 32767, -32768}, {5, -4, 32767, -32768}},
        {-100, {5, -32768}, {-4, 32767}},
        {1000000000, {1, -1, 0}, {32767, -32768, 0}}, // huge gains saturate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scale16(c.in, c.volume), c.want) << "volume " << c.volume;
}

TEST(PCMWavVolume, EightBitCasesAreCentredOn127)
{
    struct Case {
        int volume;
        std::vector<std::uint8_t> in, want;
    };
    const Case cases[] = {
        {0, {0, 127, 128, 255}, {127, 127, 127, 127}},
        {100, {0, 17, 255}, {0, 17, 255}},
        {50, {0, 126, 128, 255}, {64, 127, 128, 191}}, // -63.5 + .5 -> -63; 0.5 + .5 -> 1
        {300, {0, 120, 130, 255}, {0, 107, 136, 255}}, // -20.5 truncates to -20
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = c.in;
        EXPECT_EQ(CPCMWavVolume::Apply(data.data(), static_cast<int>(data.size()), c.volume, 8), data.data());
        EXPECT_EQ(data, c.want) << "volume " << c.volume;
    }
}

TEST(PCMWavVolume, OtherWidthsAndTheOddTrailingByteAreUntouched)
{
    std::vector<std::uint8_t> data = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    const std::vector<std::uint8_t> original = data;
    for (int bits : {24, 32, 4, 0, -16}) {
        CPCMWavVolume::Apply(data.data(), static_cast<int>(data.size()), 50, bits);
        EXPECT_EQ(data, original) << bits;
    }
    // Seven bytes of 16-bit data: three samples; the seventh byte is not a sample.
    CPCMWavVolume::Apply(data.data(), 7, 0, 16);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0x70}));
}

TEST(PCMWavVolume, UnalignedSamplesAndEmptyInput)
{
    std::vector<std::uint8_t> raw(9, 0);
    const std::int16_t s = 1000;
    std::memcpy(raw.data() + 1, &s, 2);
    CPCMWavVolume::Apply(raw.data() + 1, 2, 50, 16);
    std::int16_t got;
    std::memcpy(&got, raw.data() + 1, 2);
    EXPECT_EQ(got, 500);
    EXPECT_EQ(CPCMWavVolume::Apply(nullptr, 4, 50, 16), nullptr);
    EXPECT_EQ(CPCMWavVolume::Apply(raw.data(), -4, 50, 16), raw.data());
}

} // namespace
