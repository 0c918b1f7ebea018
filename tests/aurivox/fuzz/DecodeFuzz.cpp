// Feeds arbitrary bytes to AC3_DLL_Decode_Data in chunks whose sizes come from the input itself,
// sometimes letting the output offset run up to the end of the buffer, then drains kept input.
// Most inputs get their frames' CRC words repaired first, so mutated frames reach the block decoder
// instead of stopping at the frame check. Checks the interface's own promises on every call; memory
// errors are the sanitizers' part.
#include <aurivox/aurivox.h>

#include "Framer.h"
#include "Tables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Reads every produced byte so the sanitizers see the whole range.
unsigned Touch(int32_t from, int32_t to)
{
    const unsigned char* out = AC3_DLL_Get_Data();
    unsigned sum = 0;
    for (int32_t i = from; i < to; ++i)
        sum += out[i];
    return sum;
}

// Rewrites crc2 of every syncframe found so that the frame passes the check.
void RepairCrcs(std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 5 <= bytes.size(); ++i) {
        if (bytes[i] != 0x0B || bytes[i + 1] != 0x77)
            continue;
        const unsigned fscod = bytes[i + 4] >> 6;
        const unsigned frmsizecod = bytes[i + 4] & 0x3F;
        if (fscod == 3)
            continue;
        const size_t frameBytes = 2u * aurivox::kFrameWords[frmsizecod][fscod];
        if (frameBytes == 0 || i + frameBytes > bytes.size())
            continue;
        const uint16_t crc = aurivox::Crc16(&bytes[i + 2], static_cast<uint32_t>(frameBytes - 4));
        bytes[i + frameBytes - 2] = static_cast<uint8_t>(crc >> 8);
        bytes[i + frameBytes - 1] = static_cast<uint8_t>(crc);
        i += frameBytes - 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    uint32_t state = 0x9E3779B9u ^ (uint32_t(data[0]) << 8 | data[1]);
    const bool accumulate = data[2] & 1;
    const uint32_t maxChunk = 1u << (1 + ((data[2] >> 1) & 0x3F) % 13); // 2 .. 8192
    std::vector<uint8_t> bytes(data + 3, data + size);
    if ((data[2] & 0x80) == 0)
        RepairCrcs(bytes);
    data = bytes.data();
    size = bytes.size();

    AC3_DLL_InitialAC3();
    volatile unsigned sink = 0;
    int32_t offset = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t chunk = 1 + Next(state) % maxChunk;
        if (chunk > size - pos)
            chunk = size - pos;
        const int32_t result = AC3_DLL_Decode_Data(data + pos, static_cast<int32_t>(chunk), offset);
        Check(result >= offset && result <= AURIVOX_OUTPUT_BYTES &&
              (result - offset) % AURIVOX_FRAME_OUTPUT_BYTES == 0);
        sink = sink + Touch(offset, result);
        offset = accumulate && result < AURIVOX_OUTPUT_BYTES ? result : 0;
        pos += chunk;
    }
    for (int round = 0; round < 1000; ++round) {
        const int32_t result = AC3_DLL_Decode_Data(nullptr, 0, 0);
        Check(result >= 0 && result <= AURIVOX_OUTPUT_BYTES && result % AURIVOX_FRAME_OUTPUT_BYTES == 0);
        sink = sink + Touch(0, result);
        if (result == 0)
            break;
    }
    return 0;
}
