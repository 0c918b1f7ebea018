// Audio block side information (A/52 5.4.3): every field a block does not send keeps its value.
#include "AudioBlock.h"

#include "BitReader.h"

namespace aurivox
{

namespace
{

uint16_t Read(Decoder& d, int bits)
{
    return static_cast<uint16_t>(ReadBits(d, bits));
}

void ReadCouplingStrategy(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    if (!(a.cplinu = Read(d, 1))) {
        // A channel only counts as coupled while coupling is in use.
        for (int ch = 0; ch < kMaxChannels; ++ch)
            a.chincpl[ch] = 0;
        return;
    }
    for (int ch = 0; ch < b.nfchans; ++ch)
        a.chincpl[ch] = Read(d, 1);
    if (b.acmod == 2)
        a.phsflginu = Read(d, 1);
    a.cplbegf = Read(d, 4);
    a.cplendf = Read(d, 4);
    const int subbands = 3 + a.cplendf - a.cplbegf;
    if (subbands < 1) {
        d.error = true;
        return;
    }
    a.ncplsubnd = static_cast<uint16_t>(subbands);
    a.ncplbnd = a.ncplsubnd;
    a.cplbndstrc[0] = 0;
    for (int bnd = 1; bnd < a.ncplsubnd; ++bnd) {
        a.cplbndstrc[bnd] = Read(d, 1);
        a.ncplbnd = static_cast<uint16_t>(a.ncplbnd - a.cplbndstrc[bnd]);
    }
    a.cplstrtmant = static_cast<uint16_t>(12 * a.cplbegf + 37);
    a.cplendmant = static_cast<uint16_t>(12 * a.cplendf + 73);
}

void ReadCouplingCoordinates(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    for (int ch = 0; ch < b.nfchans; ++ch) {
        if (!a.chincpl[ch])
            continue;
        if ((a.cplcoe[ch] = Read(d, 1))) {
            a.mstrcplco[ch] = Read(d, 2);
            for (int bnd = 0; bnd < a.ncplbnd; ++bnd) {
                a.cplcoexp[ch][bnd] = Read(d, 4);
                a.cplcomant[ch][bnd] = Read(d, 4);
            }
        }
    }
    if (b.acmod == 2 && a.phsflginu && (a.cplcoe[0] || a.cplcoe[1])) {
        for (int bnd = 0; bnd < a.ncplbnd; ++bnd)
            a.phsflg[bnd] = Read(d, 1);
    }
}

int RematrixBands(const AudioBlock& a)
{
    if (!a.cplinu || a.cplbegf > 2)
        return 4;
    return a.cplbegf == 0 ? 2 : 3;
}

// Exponent strategy and bandwidth give the end bin and the number of groups of one channel.
void ReadChannelBandwidth(Decoder& d, int ch)
{
    AudioBlock& a = d.blk;
    int endmant;
    if (a.chincpl[ch]) {
        endmant = a.cplstrtmant;
    } else {
        a.chbwcod[ch] = Read(d, 6);
        endmant = 3 * a.chbwcod[ch] + 73;
    }
    const int group = 3 << (a.chexpstr[ch] - 1);
    const int groups = (endmant + group - 4) / group;
    if (endmant > 253 || groups > 84) {
        d.error = true; // past the 253 coded bins; the group storage ends there
        return;
    }
    a.endmant[ch] = static_cast<uint16_t>(endmant);
    a.nchgrps[ch] = static_cast<uint16_t>(groups);
}

void ReadExponentFields(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    if (a.cplinu)
        a.cplexpstr = Read(d, 2);
    for (int ch = 0; ch < b.nfchans; ++ch)
        a.chexpstr[ch] = Read(d, 2);
    if (b.lfeon)
        a.lfeexpstr = Read(d, 1);
    for (int ch = 0; ch < b.nfchans && !d.error; ++ch)
        if (a.chexpstr[ch])
            ReadChannelBandwidth(d, ch);
    if (d.error)
        return;
    if (a.cplinu && a.cplexpstr) {
        a.cplabsexp = Read(d, 4);
        const int group = 3 << (a.cplexpstr - 1);
        a.ncplgrps = static_cast<uint16_t>((a.cplendmant - a.cplstrtmant) / group);
        for (int grp = 0; grp < a.ncplgrps; ++grp)
            a.cplexps[grp] = Read(d, 7);
    }
    for (int ch = 0; ch < b.nfchans; ++ch) {
        if (!a.chexpstr[ch])
            continue;
        a.exps[ch][0] = Read(d, 4);
        for (int grp = 1; grp <= a.nchgrps[ch]; ++grp)
            a.exps[ch][grp] = Read(d, 7);
        a.gainrng[ch] = Read(d, 2);
    }
    if (b.lfeon && a.lfeexpstr) {
        a.lfeexps[0] = Read(d, 4);
        a.lfeexps[1] = Read(d, 7);
        a.lfeexps[2] = Read(d, 7);
    }
}

void ReadAllocationFields(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    if ((a.baie = Read(d, 1))) {
        a.sdcycod = Read(d, 2);
        a.fdcycod = Read(d, 2);
        a.sgaincod = Read(d, 2);
        a.dbpbcod = Read(d, 2);
        a.floorcod = Read(d, 3);
    }
    if ((a.snroffste = Read(d, 1))) {
        a.csnroffst = Read(d, 6);
        if (a.cplinu) {
            a.cplfsnroffst = Read(d, 4);
            a.cplfgaincod = Read(d, 3);
        }
        for (int ch = 0; ch < b.nfchans; ++ch) {
            a.fsnroffst[ch] = Read(d, 4);
            a.fgaincod[ch] = Read(d, 3);
        }
        if (b.lfeon) {
            a.lfefsnroffst = Read(d, 4);
            a.lfefgaincod = Read(d, 3);
        }
    }
    a.cplleake = a.cplinu ? Read(d, 1) : 0; // a stale flag would recompute the pointers every block
    if (a.cplleake) {
        a.cplfleak = Read(d, 3);
        a.cplsleak = Read(d, 3);
    }
    if ((a.deltbaie = Read(d, 1))) {
        if (a.cplinu)
            a.cpldeltbae = Read(d, 2);
        for (int ch = 0; ch < b.nfchans; ++ch)
            a.deltbae[ch] = Read(d, 2);
        if (a.cplinu && a.cpldeltbae == 1) {
            a.cpldeltnseg = Read(d, 3);
            for (int seg = 0; seg <= a.cpldeltnseg; ++seg) {
                a.cpldeltoffst[seg] = Read(d, 5);
                a.cpldeltlen[seg] = Read(d, 4);
                a.cpldeltba[seg] = Read(d, 3);
            }
        }
        for (int ch = 0; ch < b.nfchans; ++ch) {
            if (a.deltbae[ch] != 1)
                continue;
            a.deltnseg[ch] = Read(d, 3);
            for (int seg = 0; seg <= a.deltnseg[ch]; ++seg) {
                a.deltoffst[ch][seg] = Read(d, 5);
                a.deltlen[ch][seg] = Read(d, 4);
                a.deltba[ch][seg] = Read(d, 3);
            }
        }
    }
    if ((a.skiple = Read(d, 1))) {
        a.skipl = Read(d, 9);
        SkipBytes(d, a.skipl);
    }
}

} // namespace

void StartFrame(Decoder& d)
{
    d.blk.cpldeltbae = 2;
    for (uint16_t& mode : d.blk.deltbae)
        mode = 2;
}

void ReadSideInfo(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    for (int ch = 0; ch < b.nfchans; ++ch)
        a.blksw[ch] = Read(d, 1);
    for (int ch = 0; ch < b.nfchans; ++ch)
        a.dithflag[ch] = Read(d, 1);
    if ((a.dynrnge = Read(d, 1)))
        a.dynrng = Read(d, 8);
    if (b.acmod == 0 && (a.dynrng2e = Read(d, 1)))
        a.dynrng2 = Read(d, 8);
    if ((a.cplstre = Read(d, 1)))
        ReadCouplingStrategy(d);
    if (d.error)
        return;
    if (a.cplinu)
        ReadCouplingCoordinates(d);
    if (b.acmod == 2 && (a.rematstr = Read(d, 1))) {
        const int bands = RematrixBands(a);
        for (int bnd = 0; bnd < bands; ++bnd)
            a.rematflg[bnd] = Read(d, 1);
    }
    ReadExponentFields(d);
    if (d.error)
        return;
    ReadAllocationFields(d);
    if (d.reader.overrun)
        d.error = true;
}

} // namespace aurivox
