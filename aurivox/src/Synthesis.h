// Downmix to stereo, inverse transforms (A/52 7.9.4), overlap-add and conversion to 16-bit PCM.
#pragma once

#include "Decoder.h"

namespace aurivox
{

// Windowed 512-sample output of one block's 256 coefficients: the long transform, or the pair of
// short transforms when shortBlocks is set. Before overlap-add.
void TransformBlock(const double* coeffs, bool shortBlocks, double* windowed);

// One channel's share of the stereo output.
struct MixTerm {
    int slot; // coefficient slot
    double left;
    double right;
};

// The channels the stereo mix takes for the stream's mode, with their gains; returns the count.
int MixTerms(const Bsi& bsi, MixTerm* terms);

// Mixes the block's channels into the two output sides and synthesises them: sides[s] holds the 256
// time samples of side s (0 left, 1 right). The transform and the window are linear, so the
// channels are mixed before it, one transform per side for each transform length in use, and the
// overlap state is kept per side, with what it was made from for MatchOverlapToMix.
void SynthesizeSides(Decoder& d, double (*sides)[kBlockSamples]);

// Called once a frame's mode is known, before its first block: when the gains of the mix change
// (channel layout, mix levels, LFE), the overlap still to come from the last block is mixed again
// with the new gains, channel by channel by speaker position, so that every output block takes one
// set of gains. The overlap is rebuilt from that block's coefficients; when they are gone (the
// block was abandoned), it keeps the old gains.
void MatchOverlapToMix(Decoder& d);

// Synthesises the block and writes it to PCM block slot `block` (0-5) as interleaved stereo.
void SynthesizeBlock(Decoder& d, int block);

// v x 32768, rounded to nearest (ties to even), limited to the 16-bit range; NaN gives 0.
int16_t ToPcm(double v);

// ToPcm of 256 left and right values, interleaved into out.
void ToPcmStereo(const double* left, const double* right, int16_t* out);

} // namespace aurivox
