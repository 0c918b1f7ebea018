#include "FrameDriver.h"

#include "AudioBlock.h"
#include "Bsi.h"
#include "Framer.h"
#include "Synthesis.h"
#include "Tables.h"

#include <cstring>

namespace aurivox
{

void ResetDecoder(Decoder& d)
{
    d.sync = SyncState{};
    d.headerCount = 0;
    d.reader = BitReader{};
    std::memset(&d.bsi, 0, sizeof d.bsi);
    std::memset(&d.blk, 0, sizeof d.blk);
    std::memset(d.coeffs, 0, sizeof d.coeffs);
    std::memset(d.delay, 0, sizeof d.delay);
    std::memset(&d.overlap, 0, sizeof d.overlap);
    std::memset(d.pcm, 0, sizeof d.pcm);
    d.error = false;
    d.ditherState = 0;
    d.pendingBytes = 0;
    BuildTables();
}

bool DecodeFrame(Decoder& d)
{
    ReadBsi(d);
    StartFrame(d);
    MatchOverlapToMix(d);
    for (int block = 0; block < kBlocksPerFrame; ++block) {
        d.overlap.inCoeffs = false; // the block's coefficients replace those of the overlap
        for (int ch = 0; ch < d.bsi.nfchans; ++ch)
            std::memset(d.coeffs[ch], 0, sizeof d.coeffs[ch]);
        if (d.bsi.lfeon)
            std::memset(d.coeffs[kLfeSlot], 0, sizeof d.coeffs[kLfeSlot]);
        ReadSideInfo(d);
        if (d.error)
            return false;
        DecodeExponents(d);
        if (d.error)
            return false;
        ComputeBitAllocation(d, d.sync.fscod);
        if (d.error)
            return false;
        DecodeMantissas(d);
        if (d.error)
            return false;
        if (d.bsi.acmod == 2)
            UndoRematrixing(d);
        SynthesizeBlock(d, block);
        CheckBlock(d);
        if (d.error)
            return false;
    }
    return true;
}

namespace
{

// Runs frames from one input run; returns false when the output buffer is full.
bool DecodeRun(Decoder& d, const uint8_t* data, uint32_t size, uint32_t* used, int32_t* offset)
{
    for (;;) {
        if (*offset < 0 || *offset > kOutputBytes - kPcmBlockBytes)
            return false;
        if (!AssembleFrame(d, data, size, used))
            return true;
        if (d.error) {
            // The frame after an error is consumed without output.
            std::memset(d.pcm, 0, sizeof d.pcm);
            d.error = false;
            continue;
        }
        if (!DecodeFrame(d))
            continue;
        std::memcpy(d.out + *offset, d.pcm, kPcmBlockBytes);
        *offset += kPcmBlockBytes;
    }
}

// Keeps data[from..size) after the pending bytes still unread from `pendingUsed` on.
void KeepRest(Decoder& d, uint32_t pendingUsed, const uint8_t* data, uint32_t size, uint32_t from)
{
    const uint32_t left = d.pendingBytes - pendingUsed;
    std::memmove(d.pending, d.pending + pendingUsed, left);
    uint32_t extra = size - from;
    if (extra > kPendingBytes - left)
        extra = kPendingBytes - left; // beyond the store: those bytes are lost, the search resyncs
    if (extra)
        std::memcpy(d.pending + left, data + from, extra);
    d.pendingBytes = left + extra;
}

} // namespace

int32_t DecodeData(Decoder& d, const uint8_t* data, int32_t size, int32_t offset)
{
    if (!data || size < 0)
        size = 0;
    const uint32_t length = static_cast<uint32_t>(size);
    uint32_t pendingUsed = 0;
    if (d.pendingBytes) {
        if (!DecodeRun(d, d.pending, d.pendingBytes, &pendingUsed, &offset)) {
            KeepRest(d, pendingUsed, data, length, 0);
            return offset;
        }
        d.pendingBytes = 0;
        pendingUsed = 0;
    }
    uint32_t used = 0;
    if (!DecodeRun(d, data, length, &used, &offset))
        KeepRest(d, 0, data, length, used);
    return offset;
}

} // namespace aurivox
