// One audio block (A/52 5.4.3 and 7.1-7.5): side information, exponents, bit allocation, mantissas
// with dither and coupling, rematrixing and the block checks. Every step reports failure through
// d.error; the frame driver then abandons the frame.
#pragma once

#include "Decoder.h"

namespace aurivox
{

// Called before block 0 of every frame: delta bit allocation does not carry over from one frame to
// the next, so a frame whose block 0 sends none decodes without it (A/52 frames decode on their own).
void StartFrame(Decoder& d);

void ReadSideInfo(Decoder& d);
void DecodeExponents(Decoder& d);
void ComputeBitAllocation(Decoder& d, int fscod);
void DecodeMantissas(Decoder& d);
void UndoRematrixing(Decoder& d);
void CheckBlock(Decoder& d);

// Next dither value in -23170..23170 (Q15).
int16_t NextDither(Decoder& d);

// bap of bins start..end-1 for one channel (exposed for tests and for frame builders in tests).
struct AllocationInput {
    const uint8_t* exp; // exponents by bin
    int start, end;
    int fscod;
    int fgain, snroffset;
    int sdecay, fdecay, sgain, dbknee, floor;
    int fastleak, slowleak; // coupling channel only
    bool coupling;          // coupling channel: leaks start from the stored values
    int deltbae, deltnseg;
    const uint16_t* deltoffst;
    const uint16_t* deltlen;
    const uint16_t* deltba;
};
// Returns false when delta segments leave the 50 bands.
bool AllocateChannel(const AllocationInput& in, uint8_t* bap);

} // namespace aurivox
