// Random rates and chunk sizes through the rate converter, each chunk in a block of exactly its
// size. Built in the sanitizer build too, where a read past the chunk or a write past the output
// buffer aborts; everywhere the frames picked are compared with a plain running-sum selection.
#include "pcm/PCMConvHzFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

std::vector<short> PickedByRunningSum(const std::vector<short>& in, int bytes, double step)
{
    std::vector<short> out;
    const unsigned int frames = static_cast<unsigned int>(bytes) / 4;
    for (double position = 0.0; static_cast<unsigned int>(position) < frames; position += step) {
        const unsigned int i = static_cast<unsigned int>(position);
        out.push_back(in[2 * i]);
        out.push_back(in[2 * i + 1]);
    }
    return out;
}

TEST(RandomConvert, ChunksStayInsideTheirBuffersAndPickTheRunningSumFrames)
{
    const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000};
    std::mt19937 rng(4801);
    std::uniform_int_distribution<int> rate(0, 9), chunk(0, 4099), sample(-32768, 32767);
    CPCMConvHzFilter conv;
    for (int round = 0; round < 2000; ++round) {
        const int in = rates[rate(rng)], out = rates[rate(rng)];
        conv.SetRate(in, out);
        const int bytes = chunk(rng);
        std::vector<short> pcm((bytes + 1) / 2);
        for (short& s : pcm)
            s = static_cast<short>(sample(rng));
        const short* converted = nullptr;
        const int got = conv.Convert(pcm.data(), bytes, &converted);
        ASSERT_NE(converted, nullptr);
        if (in == out) {
            ASSERT_EQ(got, bytes);
            continue;
        }
        const std::vector<short> want = PickedByRunningSum(pcm, bytes, static_cast<double>(in) / out);
        ASSERT_EQ(std::vector<short>(converted, converted + got / 2), want)
            << in << " -> " << out << ", " << bytes << " bytes";
    }
}

} // namespace
