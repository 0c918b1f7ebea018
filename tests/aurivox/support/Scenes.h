// Ready-made frame descriptions for the suites that build their own frames.
#pragma once

#include "FrameBuilder.h"

namespace aurivox_test
{

// Block 0 sends the coupling strategy (off), exponents and allocation for every channel (quiet
// everywhere), as A/52 asks of a frame's first block; blocks 1-5 reuse them.
inline FrameSpec PlainFrame(int acmod, int lfeon = 0)
{
    FrameSpec f;
    f.acmod = acmod;
    f.lfeon = lfeon;
    for (int b = 0; b < 6; ++b) {
        BlockSpec& blk = f.blocks[static_cast<size_t>(b)];
        for (ChannelSpec& c : blk.ch) {
            c.exps = ToneExponents(-100);
            c.expstr = b == 0 ? 1 : 0;
        }
        blk.lfeexps = {15, 17, 19, 21, 23, 24, 24};
        blk.lfeexpstr = b == 0 ? 1 : 0;
        blk.baie = blk.snroffste = b == 0;
    }
    f.blocks[0].cplstre = true;
    return f;
}

// A steady coefficient `amp` at `bin` of channel `ch` in every block (exponents shaped around it).
inline void AddTone(FrameSpec& f, int ch, int bin, double amp)
{
    const auto exps = ToneExponents(bin);
    for (BlockSpec& blk : f.blocks) {
        ChannelSpec& c = blk.ch[static_cast<size_t>(ch)];
        for (int k = 0; k < 256; ++k)
            c.exps[static_cast<size_t>(k)] =
                std::min(c.exps[static_cast<size_t>(k)], exps[static_cast<size_t>(k)]);
        c.coeffs[static_cast<size_t>(bin)] = amp;
    }
}

inline void AddLfeTone(FrameSpec& f, int bin, double amp)
{
    for (BlockSpec& blk : f.blocks) {
        for (int k = 0; k < 7; ++k)
            blk.lfeexps[static_cast<size_t>(k)] = std::min(24, 2 * std::abs(k - bin));
        blk.lfecoeffs[static_cast<size_t>(bin)] = amp;
    }
}

} // namespace aurivox_test
