// The library through its three exports only, as an outside caller loads it.
#include <aurivox/aurivox.h>

#include "Streams.h"

#include <gtest/gtest.h>

namespace
{

using aurivox_test::FixturePath;
using aurivox_test::ReadFile;

// Feeds the bytes in pieces of `chunk` with offset 0 each call, so every call's output starts at
// the buffer's beginning. It copies the returned byte count from the shared buffer, then drains
// held frames with empty calls.
std::vector<int16_t> DecodeThroughExports(const std::vector<uint8_t>& bytes, size_t chunk)
{
    AC3_DLL_InitialAC3();
    std::vector<int16_t> pcm;
    const auto take = [&](int32_t end) {
        const auto* p = reinterpret_cast<const int16_t*>(AC3_DLL_Get_Data());
        // `end` counts bytes, so it is halved to get 16-bit samples.
        pcm.insert(pcm.end(), p, p + end / 2);
    };
    for (size_t pos = 0; pos < bytes.size(); pos += chunk)
        take(AC3_DLL_Decode_Data(bytes.data() + pos,
                                 static_cast<int32_t>(std::min(chunk, bytes.size() - pos)), 0));
    // Each null call returns the next held frame's end offset; the loop stops at 0 or below.
    for (int32_t end; (end = AC3_DLL_Decode_Data(nullptr, 0, 0)) > 0;)
        take(end);
    return pcm;
}

TEST(Exports, DecodeRepeatablyFromInitialisation)
{
    const auto bytes = ReadFile(FixturePath("ac3/5_1_48000.ac3"));
    const auto once = DecodeThroughExports(bytes, 2048);
    // Each frame yields 1536 samples for each of two channels.
    EXPECT_EQ(once.size(), aurivox_test::SplitFrames(bytes).size() * 1536 * 2);
    // Feeding one byte per call must give exactly the same samples as 2048-byte chunks.
    EXPECT_EQ(DecodeThroughExports(bytes, 1), once) << "initialisation resets the state and the dither";
}

TEST(Exports, OffsetsGrowByWholeFramesAndTheBufferStaysPut)
{
    const auto bytes = ReadFile(FixturePath("ac3/stereo_48000.ac3"));
    const auto frames = aurivox_test::SplitFrames(bytes);
    AC3_DLL_InitialAC3();
    const unsigned char* buffer = AC3_DLL_Get_Data();
    int32_t offset = 0;
    // The return value is the new end offset, and each decoded frame adds one frame's output
    // bytes.
    offset = AC3_DLL_Decode_Data(frames[0].data(), static_cast<int32_t>(frames[0].size()), offset);
    EXPECT_EQ(offset, AURIVOX_FRAME_OUTPUT_BYTES);
    const auto two = aurivox_test::Join({frames[1], frames[2]});
    offset = AC3_DLL_Decode_Data(two.data(), static_cast<int32_t>(two.size()), offset);
    EXPECT_EQ(offset, 3 * AURIVOX_FRAME_OUTPUT_BYTES);
    // An empty input, or a null one with nothing held, leaves the offset unchanged.
    EXPECT_EQ(AC3_DLL_Decode_Data(two.data(), 0, offset), offset);
    EXPECT_EQ(AC3_DLL_Decode_Data(nullptr, 0, offset), offset);
    EXPECT_EQ(AC3_DLL_Get_Data(), buffer);
    // A negative offset writes nothing; the frame waits for a sound call.
    EXPECT_EQ(AC3_DLL_Decode_Data(frames[3].data(), static_cast<int32_t>(frames[3].size()), -6144), -6144);
    // The frame held after the negative-offset call comes out at offset 0.
    EXPECT_EQ(AC3_DLL_Decode_Data(nullptr, 0, 0), AURIVOX_FRAME_OUTPUT_BYTES);
}

} // namespace
