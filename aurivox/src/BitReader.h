// Reads fields of 1 to 24 bits, most significant bit first, from the decoder's frame buffer. Words of
// four bytes are loaded big-endian as the unread bits run short; a refill past the end of the frame buffer
// yields zero bits and marks the reader as overrun, so a malformed frame never reads outside the buffer.
#pragma once

#include "Decoder.h"

namespace aurivox
{

inline void StartReader(Decoder& d, uint32_t bytePos)
{
    d.reader.pos = bytePos;
    d.reader.cache = 0;
    d.reader.bits = 0;
    d.reader.overrun = false;
}

inline uint32_t LoadWord(Decoder& d)
{
    BitReader& r = d.reader;
    if (r.pos + 4 > kFrameBufferBytes) {
        r.overrun = true;
        return 0;
    }
    const uint8_t* p = d.frame + r.pos;
    r.pos += 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline unsigned ReadBits(Decoder& d, int n)
{
    BitReader& r = d.reader;
    if (r.bits < n) {
        r.cache = (r.cache << 32) | LoadWord(d);
        r.bits += 32;
    }
    r.bits -= n;
    return static_cast<unsigned>(r.cache >> r.bits) & ((1u << n) - 1);
}

inline void SkipBytes(Decoder& d, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        ReadBits(d, 8);
}

} // namespace aurivox
