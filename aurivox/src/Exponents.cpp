// Exponent decoding (A/52 7.1): differential groups expanded by the strategy's group size.
#include "AudioBlock.h"

#include "Tables.h"

namespace aurivox
{

namespace
{

// Expands `groups` group codes from `value` into out[first...]; false on a bad code or an exponent
// outside 0..24 (the scale table's range) or past bin 255.
bool Expand(const uint16_t* codes, int groups, int strategy, int value, uint8_t* out, int first)
{
    const int repeat = 1 << (strategy - 1);
    if (first + groups * 3 * repeat > 256)
        return false;
    int bin = first;
    for (int grp = 0; grp < groups; ++grp) {
        const unsigned code = codes[grp];
        if (code > 124)
            return false;
        for (int i = 0; i < 3; ++i) {
            value += gTables.expDelta[code][i];
            if (value < 0 || value > 24)
                return false;
            for (int r = 0; r < repeat; ++r)
                out[bin++] = static_cast<uint8_t>(value);
        }
    }
    return true;
}

} // namespace

void DecodeExponents(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    bool ok = true;
    for (int ch = 0; ch < b.nfchans && ok; ++ch) {
        if (!a.chexpstr[ch])
            continue;
        a.exp[ch][0] = static_cast<uint8_t>(a.exps[ch][0]);
        ok = Expand(&a.exps[ch][1], a.nchgrps[ch], a.chexpstr[ch], a.exps[ch][0], a.exp[ch], 1);
    }
    if (ok && a.cplinu && a.cplexpstr)
        ok = Expand(a.cplexps, a.ncplgrps, a.cplexpstr, 2 * a.cplabsexp, a.exp[kCplSlot], a.cplstrtmant);
    if (ok && b.lfeon && a.lfeexpstr) {
        a.exp[kLfeExpSlot][0] = static_cast<uint8_t>(a.lfeexps[0]);
        ok = Expand(&a.lfeexps[1], 2, 1, a.lfeexps[0], a.exp[kLfeExpSlot], 1);
    }
    if (!ok)
        d.error = true;
}

} // namespace aurivox
