// Syncframe search and assembly over chunks of any size, and the frame check.
#pragma once

#include "Decoder.h"

namespace aurivox
{

// CRC-16 (x^16 + x^15 + x^2 + 1, initial 0, MSB first) of `size` bytes.
uint16_t Crc16(const uint8_t* data, uint32_t size);

// Feeds input from data[*used] on. Returns true with a checked frame in d.frame and the bit reader
// placed after crc1/fscod/frmsizecod ("frame ready"); false when the input is used up. *used advances
// over every byte taken.
bool AssembleFrame(Decoder& d, const uint8_t* data, uint32_t size, uint32_t* used);

} // namespace aurivox
