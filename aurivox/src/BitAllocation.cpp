// Bit allocation (A/52 7.2.2), in the standard's integer arithmetic.
#include "AudioBlock.h"

#include "Tables.h"

#include <algorithm>
#include <cstring>

namespace aurivox
{

namespace
{

int LogAdd(int a, int b)
{
    const int c = a - b;
    const int address = std::min(std::abs(c) >> 1, 255);
    return c >= 0 ? a + kLogAdd[address] : b + kLogAdd[address];
}

int LowComp(int a, int b0, int b1, int bin)
{
    if (bin < 7) {
        if (b0 + 256 == b1)
            a = 384;
        else if (b0 > b1)
            a = std::max(0, a - 64);
    } else if (bin < 20) {
        if (b0 + 256 == b1)
            a = 320;
        else if (b0 > b1)
            a = std::max(0, a - 64);
    } else {
        a = std::max(0, a - 128);
    }
    return a;
}

} // namespace

bool AllocateChannel(const AllocationInput& in, uint8_t* bap)
{
    const int start = in.start;
    const int end = in.end;
    if (start >= end)
        return true;
    int psd[256];
    int bndpsd[50];
    int excite[50];
    int mask[50] = {}; // delta segments may reach bands past the channel's end
    for (int bin = start; bin < end; ++bin)
        psd[bin] = 3072 - (in.exp[bin] << 7);

    // Band integration.
    int j = start;
    int k = kMaskTab[start];
    int lastbin;
    do {
        lastbin = std::min(kBandStart[k] + kBandSize[k], end);
        bndpsd[k] = psd[j++];
        for (; j < lastbin; ++j)
            bndpsd[k] = LogAdd(bndpsd[k], psd[j]);
        ++k;
    } while (end > lastbin);

    // Excitation.
    const int bndstrt = kMaskTab[start];
    const int bndend = kMaskTab[end - 1] + 1;
    int fastleak = in.fastleak;
    int slowleak = in.slowleak;
    int begin;
    if (!in.coupling) {
        int lowcomp = LowComp(0, bndpsd[0], bndpsd[1], 0);
        excite[0] = bndpsd[0] - in.fgain - lowcomp;
        lowcomp = LowComp(lowcomp, bndpsd[1], bndpsd[2], 1);
        excite[1] = bndpsd[1] - in.fgain - lowcomp;
        begin = 7;
        for (int bin = 2; bin < 7; ++bin) {
            if (bndend != 7 || bin != 6)
                lowcomp = LowComp(lowcomp, bndpsd[bin], bndpsd[bin + 1], bin);
            fastleak = bndpsd[bin] - in.fgain;
            slowleak = bndpsd[bin] - in.sgain;
            excite[bin] = fastleak - lowcomp;
            if (bndend != 7 || bin != 6) {
                if (bndpsd[bin] <= bndpsd[bin + 1]) {
                    begin = bin + 1;
                    break;
                }
            }
        }
        for (int bin = begin; bin < std::min(bndend, 22); ++bin) {
            if (bndend != 7 || bin != 6)
                lowcomp = LowComp(lowcomp, bndpsd[bin], bndpsd[bin + 1], bin);
            fastleak = std::max(fastleak - in.fdecay, bndpsd[bin] - in.fgain);
            slowleak = std::max(slowleak - in.sdecay, bndpsd[bin] - in.sgain);
            excite[bin] = std::max(fastleak - lowcomp, slowleak);
        }
        begin = 22;
    } else {
        begin = bndstrt;
    }
    for (int bin = begin; bin < bndend; ++bin) {
        fastleak = std::max(fastleak - in.fdecay, bndpsd[bin] - in.fgain);
        slowleak = std::max(slowleak - in.sdecay, bndpsd[bin] - in.sgain);
        excite[bin] = std::max(fastleak, slowleak);
    }

    // Masking curve.
    for (int bin = bndstrt; bin < bndend; ++bin) {
        if (bndpsd[bin] < in.dbknee)
            excite[bin] += (in.dbknee - bndpsd[bin]) >> 2;
        mask[bin] = std::max(excite[bin], static_cast<int>(kHearingThreshold[in.fscod][bin]));
    }

    // Delta bit allocation.
    if (in.deltbae == 0 || in.deltbae == 1) {
        int band = 0;
        for (int seg = 0; seg <= in.deltnseg; ++seg) {
            band += in.deltoffst[seg];
            const int delta = in.deltba[seg] >= 4 ? (in.deltba[seg] - 3) << 7 : (in.deltba[seg] - 4) << 7;
            if (band + in.deltlen[seg] > 50)
                return false;
            for (int n = 0; n < in.deltlen[seg]; ++n)
                mask[band++] += delta;
        }
    }

    // Pointers.
    int i = start;
    j = kMaskTab[start];
    do {
        lastbin = std::min(kBandStart[j] + kBandSize[j], end);
        int m = mask[j] - in.snroffset - in.floor;
        if (m < 0)
            m = 0;
        m &= 0x1fe0;
        m += in.floor;
        for (; i < lastbin; ++i) {
            const int address = std::clamp((psd[i] - m) >> 5, 0, 63);
            bap[i] = kBapTab[address];
        }
        ++j;
    } while (end > lastbin);
    return true;
}

void ComputeBitAllocation(Decoder& d, int fscod)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    bool changed = a.cplexpstr || a.cplleake || a.lfeexpstr || a.baie || a.snroffste || a.deltbaie;
    for (int ch = 0; ch < kMaxChannels; ++ch)
        changed = changed || a.chexpstr[ch];
    if (!changed)
        return;
    if (fscod > 2) {
        d.error = true;
        return;
    }
    bool anyOffset = a.csnroffst || a.cplfsnroffst || a.lfefsnroffst;
    for (int ch = 0; ch < kMaxChannels; ++ch)
        anyOffset = anyOffset || a.fsnroffst[ch];
    if (!anyOffset) {
        std::memset(a.bap, 0, sizeof a.bap);
        return;
    }

    AllocationInput in{};
    in.fscod = fscod;
    in.sdecay = kSlowDecay[a.sdcycod];
    in.fdecay = kFastDecay[a.fdcycod];
    in.sgain = kSlowGain[a.sgaincod];
    in.dbknee = kDbPerBit[a.dbpbcod];
    in.floor = kFloor[a.floorcod];
    const auto offset = [&](int fine) { return ((a.csnroffst - 15) << 6) + (fine << 2); };
    // A slot whose exponents and parameters are all unchanged would get the same pointers again.
    const bool allSlots = a.baie || a.snroffste || a.deltbaie || a.cplstre;
    bool ok = true;
    for (int ch = 0; ch < b.nfchans; ++ch) {
        if (!allSlots && !a.chexpstr[ch])
            continue;
        in.exp = a.exp[ch];
        in.start = 0;
        in.end = a.endmant[ch];
        in.fgain = kFastGain[a.fgaincod[ch]];
        in.snroffset = offset(a.fsnroffst[ch]);
        in.coupling = false;
        in.deltbae = a.deltbae[ch];
        in.deltnseg = a.deltnseg[ch];
        in.deltoffst = a.deltoffst[ch];
        in.deltlen = a.deltlen[ch];
        in.deltba = a.deltba[ch];
        ok = AllocateChannel(in, a.bap[ch]) && ok;
    }
    if (a.cplinu && (allSlots || a.cplexpstr || a.cplleake)) { // the leaks start its excitation
        in.exp = a.exp[kCplSlot];
        in.start = a.cplstrtmant;
        in.end = a.cplendmant;
        in.fgain = kFastGain[a.cplfgaincod];
        in.snroffset = offset(a.cplfsnroffst);
        in.fastleak = (a.cplfleak << 8) + 768;
        in.slowleak = (a.cplsleak << 8) + 768;
        in.coupling = true;
        in.deltbae = a.cpldeltbae;
        in.deltnseg = a.cpldeltnseg;
        in.deltoffst = a.cpldeltoffst;
        in.deltlen = a.cpldeltlen;
        in.deltba = a.cpldeltba;
        ok = AllocateChannel(in, a.bap[kCplSlot]) && ok;
    }
    if (b.lfeon && (allSlots || a.lfeexpstr)) {
        static const uint16_t none[8] = {};
        in.exp = a.exp[kLfeExpSlot];
        in.start = 0;
        in.end = 7;
        in.fgain = kFastGain[a.lfefgaincod];
        in.snroffset = offset(a.lfefsnroffst);
        in.fastleak = in.slowleak = 0;
        in.coupling = false;
        in.deltbae = 2; // no delta allocation for the LFE
        in.deltnseg = 0;
        in.deltoffst = in.deltlen = in.deltba = none;
        AllocateChannel(in, a.bap[kLfeExpSlot]); // no delta segments: cannot fail
    }
    if (!ok)
        d.error = true;
}

} // namespace aurivox
