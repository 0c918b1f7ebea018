// The per-call driver: frames assembled from the input are decoded into the output buffer.
#pragma once

#include "Decoder.h"

namespace aurivox
{

// Resets the decoder for a new stream and builds the derived tables.
void ResetDecoder(Decoder& d);

// Consumes `size` bytes (and any input kept from an earlier call), writes 6144 bytes per decoded
// frame at d.out + offset, and returns the offset after the last frame written. Stops before a
// frame that would not fit, keeping the unread input (up to kPendingBytes) for the next call.
int32_t DecodeData(Decoder& d, const uint8_t* data, int32_t size, int32_t offset);

// Decodes the frame in d.frame (bit reader after the header); true when it produced PCM in d.pcm.
bool DecodeFrame(Decoder& d);

} // namespace aurivox
