#include "Framer.h"

#include "BitReader.h"
#include "Tables.h"

#include <array>
#include <cstring>

namespace aurivox
{

namespace
{

constexpr uint16_t kSyncWord = 0x0B77;
constexpr uint32_t kSampleRates[3] = {48000, 44100, 32000};

void DropCandidate(Decoder& d)
{
    d.sync.shift = 0xFFFF;
    d.headerCount = 0;
}

// Reads fscod/frmsizecod from the third collected byte. fscod 3 flags the error and keeps the
// previous header's frame length, so the frame is still collected and then dropped.
void DecodeHeaderByte(Decoder& d)
{
    const uint8_t byte = d.frame[2];
    const uint16_t fscod = byte >> 6;
    d.sync.fscod = fscod;
    if (fscod == 3) {
        d.error = true;
        return;
    }
    d.sync.frmsizecod = byte & 0x3F;
    d.sync.frameWords = kFrameWords[d.sync.frmsizecod][fscod];
    d.sync.bitRate = kBitRate[d.sync.frmsizecod];
    d.sync.sampleRate = kSampleRates[fscod];
}

using CrcSlices = std::array<std::array<uint16_t, 256>, 4>;

// slices[k][x]: the CRC of byte x followed by k zero bytes. Four bytes then take four independent
// lookups instead of a chain of four.
constexpr CrcSlices MakeCrcSlices()
{
    CrcSlices slices{};
    for (unsigned x = 0; x < 256; ++x) {
        unsigned crc = x << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1;
        slices[0][x] = static_cast<uint16_t>(crc);
    }
    for (int k = 1; k < 4; ++k)
        for (unsigned x = 0; x < 256; ++x) {
            const unsigned crc = slices[k - 1][x];
            slices[k][x] = static_cast<uint16_t>((crc << 8) ^ slices[0][crc >> 8]);
        }
    return slices;
}

constexpr CrcSlices kCrc = MakeCrcSlices();

} // namespace

uint16_t Crc16(const uint8_t* data, uint32_t size)
{
    unsigned crc = 0;
    uint32_t i = 0;
    for (; i + 4 <= size; i += 4)
        crc = kCrc[3][(crc >> 8) ^ data[i]] ^ kCrc[2][(crc & 0xFF) ^ data[i + 1]] ^ kCrc[1][data[i + 2]] ^
              kCrc[0][data[i + 3]];
    for (; i < size; ++i)
        crc = ((crc << 8) & 0xFFFF) ^ kCrc[0][(crc >> 8) ^ data[i]];
    return static_cast<uint16_t>(crc);
}

bool AssembleFrame(Decoder& d, const uint8_t* data, uint32_t size, uint32_t* used)
{
    uint32_t i = *used;
    for (;;) {
        while (d.sync.shift != kSyncWord) {
            if (i >= size) {
                *used = i;
                return false;
            }
            d.sync.shift = static_cast<uint16_t>((d.sync.shift << 8) | data[i++]);
        }
        while (d.headerCount < 3) {
            if (i >= size) {
                *used = i;
                return false;
            }
            d.frame[d.headerCount++] = data[i++];
            if (d.headerCount == 3)
                DecodeHeaderByte(d);
        }
        if (d.sync.frameWords == 0) {
            DropCandidate(d);
            continue;
        }
        const uint32_t frameBytes = 2u * d.sync.frameWords - 2;
        if (d.headerCount < frameBytes) {
            const uint32_t take =
                frameBytes - d.headerCount < size - i ? frameBytes - d.headerCount : size - i;
            if (take) {
                std::memcpy(d.frame + d.headerCount, data + i, take);
                d.headerCount += take;
                i += take;
            }
            if (d.headerCount < frameBytes) {
                *used = i;
                return false;
            }
        }
        const bool intact = Crc16(d.frame, frameBytes) == 0;
        DropCandidate(d);
        if (!intact)
            continue;
        StartReader(d, 0);
        ReadBits(d, 24);
        *used = i;
        return true;
    }
}

} // namespace aurivox
