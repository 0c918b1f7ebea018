#include "FrameBuilder.h"

#include "AudioBlock.h"
#include "BitReader.h"
#include "Bsi.h"
#include "FrameDriver.h"
#include "Framer.h"
#include "Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace aurivox_test
{

void BitWriter::Put(uint32_t value, int bits)
{
    for (int b = bits - 1; b >= 0; --b) {
        if (bits_ % 8 == 0)
            bytes_.push_back(0);
        if ((value >> b) & 1u)
            bytes_.back() |= static_cast<uint8_t>(0x80u >> (bits_ % 8));
        ++bits_;
    }
}

void BitWriter::Patch(size_t bitPos, uint32_t value, int bits)
{
    for (int b = bits - 1; b >= 0; --b, ++bitPos) {
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (bitPos % 8));
        if ((value >> b) & 1u)
            bytes_[bitPos / 8] |= mask;
        else
            bytes_[bitPos / 8] &= static_cast<uint8_t>(~mask);
    }
}

std::array<int, 256> ToneExponents(int bin)
{
    std::array<int, 256> e{};
    for (int k = 0; k < 256; ++k)
        e[k] = std::min({24, 2 * std::abs(k - bin), 15 + 2 * k});
    return e;
}

void SealFrame(std::vector<uint8_t>& frame)
{
    const uint32_t size = static_cast<uint32_t>(frame.size());
    const uint16_t crc = aurivox::Crc16(frame.data() + 2, size - 4);
    frame[size - 2] = static_cast<uint8_t>(crc >> 8);
    frame[size - 1] = static_cast<uint8_t>(crc);
}

namespace
{

const int kFullChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

// Writes `count` exponent groups of strategy `strategy` for bins first.. from running value `value`.
void PutExponentGroups(BitWriter& w, const std::array<int, 256>& exps, int first, int count, int strategy,
                       int value, int firstCode = -1)
{
    const int repeat = 1 << (strategy - 1);
    for (int grp = 0; grp < count; ++grp) {
        int code = 0;
        for (int i = 0; i < 3; ++i) {
            const int bin = first + (3 * grp + i) * repeat;
            const int delta = std::clamp(exps[std::min(bin, 255)] - value, -2, 2);
            value += delta;
            code = code * 5 + delta + 2;
        }
        w.Put(static_cast<uint32_t>(grp == 0 && firstCode >= 0 ? firstCode : code), 7);
    }
}

void PutDeltas(BitWriter& w, const std::vector<DeltaSegment>& segs)
{
    w.Put(static_cast<uint32_t>(segs.size() - 1), 3);
    for (const DeltaSegment& s : segs) {
        w.Put(static_cast<uint32_t>(s.offset), 5);
        w.Put(static_cast<uint32_t>(s.length), 4);
        w.Put(static_cast<uint32_t>(s.ba), 3);
    }
}

void PutSideInfo(BitWriter& w, const FrameSpec& f, const BlockSpec& b)
{
    const int nf = kFullChannels[f.acmod];
    for (int ch = 0; ch < nf; ++ch)
        w.Put(b.ch[ch].blksw, 1);
    for (int ch = 0; ch < nf; ++ch)
        w.Put(b.ch[ch].dither, 1);
    w.Put(b.dynrnge, 1);
    if (b.dynrnge)
        w.Put(static_cast<uint32_t>(b.dynrng), 8);
    if (f.acmod == 0) {
        w.Put(b.dynrng2e, 1);
        if (b.dynrng2e)
            w.Put(static_cast<uint32_t>(b.dynrng2), 8);
    }
    w.Put(b.cplstre, 1);
    if (b.cplstre) {
        w.Put(b.cplinu, 1);
        if (b.cplinu) {
            for (int ch = 0; ch < nf; ++ch)
                w.Put(b.ch[ch].incpl, 1);
            if (f.acmod == 2)
                w.Put(b.phsflginu, 1);
            w.Put(static_cast<uint32_t>(b.cplbegf), 4);
            w.Put(static_cast<uint32_t>(b.cplendf), 4);
            for (int bnd = 1; bnd < 3 + b.cplendf - b.cplbegf; ++bnd)
                w.Put(static_cast<uint32_t>(b.cplbndstrc[bnd]), 1);
        }
    }
    int ncplbnd = 0;
    if (b.cplinu) {
        ncplbnd = 3 + b.cplendf - b.cplbegf;
        for (int bnd = 1; bnd < 3 + b.cplendf - b.cplbegf; ++bnd)
            ncplbnd -= b.cplbndstrc[bnd];
        for (int ch = 0; ch < nf; ++ch) {
            if (!b.ch[ch].incpl)
                continue;
            w.Put(b.ch[ch].cplcoe, 1);
            if (b.ch[ch].cplcoe) {
                w.Put(static_cast<uint32_t>(b.ch[ch].mstrcplco), 2);
                for (int bnd = 0; bnd < ncplbnd; ++bnd) {
                    w.Put(static_cast<uint32_t>(b.ch[ch].cplcoexp[bnd]), 4);
                    w.Put(static_cast<uint32_t>(b.ch[ch].cplcomant[bnd]), 4);
                }
            }
        }
        if (f.acmod == 2 && b.phsflginu && (b.ch[0].cplcoe || b.ch[1].cplcoe))
            for (int bnd = 0; bnd < ncplbnd; ++bnd)
                w.Put(static_cast<uint32_t>(b.phsflg[bnd]), 1);
    }
    if (f.acmod == 2) {
        w.Put(b.rematstr, 1);
        if (b.rematstr) {
            const int flags = (!b.cplinu || b.cplbegf > 2) ? 4 : (b.cplbegf == 0 ? 2 : 3);
            for (int i = 0; i < flags; ++i)
                w.Put(static_cast<uint32_t>(b.rematflg[i]), 1);
        }
    }
    if (b.cplinu)
        w.Put(static_cast<uint32_t>(b.cplexpstr), 2);
    for (int ch = 0; ch < nf; ++ch)
        w.Put(static_cast<uint32_t>(b.ch[ch].expstr), 2);
    if (f.lfeon)
        w.Put(static_cast<uint32_t>(b.lfeexpstr), 1);
    for (int ch = 0; ch < nf; ++ch)
        if (b.ch[ch].expstr && !(b.cplinu && b.ch[ch].incpl))
            w.Put(static_cast<uint32_t>(b.ch[ch].chbwcod), 6);
    const int cplstrt = 12 * b.cplbegf + 37;
    const int cplend = 12 * b.cplendf + 73;
    if (b.cplinu && b.cplexpstr) {
        const int absexp = std::min(15, b.cplexps[cplstrt] / 2);
        w.Put(static_cast<uint32_t>(absexp), 4);
        const int groups = (cplend - cplstrt) / (3 << (b.cplexpstr - 1));
        PutExponentGroups(w, b.cplexps, cplstrt, groups, b.cplexpstr, 2 * absexp);
    }
    for (int ch = 0; ch < nf; ++ch) {
        const ChannelSpec& c = b.ch[ch];
        if (!c.expstr)
            continue;
        const int endmant = (b.cplinu && c.incpl) ? cplstrt : 3 * c.chbwcod + 73;
        const int g = 3 << (c.expstr - 1);
        const int absexp = std::min(15, c.exps[0]);
        w.Put(static_cast<uint32_t>(absexp), 4);
        PutExponentGroups(w, c.exps, 1, (endmant + g - 4) / g, c.expstr, absexp, c.firstExpCode);
        w.Put(0, 2); // gainrng
    }
    if (f.lfeon && b.lfeexpstr) {
        std::array<int, 256> lfe{};
        std::copy(b.lfeexps.begin(), b.lfeexps.end(), lfe.begin());
        const int absexp = std::min(15, lfe[0]);
        w.Put(static_cast<uint32_t>(absexp), 4);
        PutExponentGroups(w, lfe, 1, 2, 1, absexp);
    }
    w.Put(b.baie, 1);
    if (b.baie) {
        w.Put(static_cast<uint32_t>(b.sdcycod), 2);
        w.Put(static_cast<uint32_t>(b.fdcycod), 2);
        w.Put(static_cast<uint32_t>(b.sgaincod), 2);
        w.Put(static_cast<uint32_t>(b.dbpbcod), 2);
        w.Put(static_cast<uint32_t>(b.floorcod), 3);
    }
    w.Put(b.snroffste, 1);
    if (b.snroffste) {
        w.Put(static_cast<uint32_t>(b.csnroffst), 6);
        if (b.cplinu) {
            w.Put(static_cast<uint32_t>(b.cplfsnroffst), 4);
            w.Put(static_cast<uint32_t>(b.cplfgaincod), 3);
        }
        for (int ch = 0; ch < nf; ++ch) {
            w.Put(static_cast<uint32_t>(b.ch[ch].fsnroffst), 4);
            w.Put(static_cast<uint32_t>(b.ch[ch].fgaincod), 3);
        }
        if (f.lfeon) {
            w.Put(static_cast<uint32_t>(b.lfefsnroffst), 4);
            w.Put(static_cast<uint32_t>(b.lfefgaincod), 3);
        }
    }
    if (b.cplinu) {
        w.Put(b.cplleake, 1);
        if (b.cplleake) {
            w.Put(static_cast<uint32_t>(b.cplfleak), 3);
            w.Put(static_cast<uint32_t>(b.cplsleak), 3);
        }
    }
    w.Put(b.deltbaie, 1);
    if (b.deltbaie) {
        if (b.cplinu)
            w.Put(static_cast<uint32_t>(b.cpldeltbae), 2);
        for (int ch = 0; ch < nf; ++ch)
            w.Put(static_cast<uint32_t>(b.ch[ch].deltbae), 2);
        if (b.cplinu && b.cpldeltbae == 1)
            PutDeltas(w, b.cpldeltas);
        for (int ch = 0; ch < nf; ++ch)
            if (b.ch[ch].deltbae == 1)
                PutDeltas(w, b.ch[ch].deltas);
    }
    w.Put(b.skiple, 1);
    if (b.skiple) {
        w.Put(static_cast<uint32_t>(b.skipl), 9);
        for (int i = 0; i < b.skipl; ++i)
            w.Put(0, 8);
    }
}

// Quantised mantissa writer; grouped codes are reserved at their first value and patched as the
// group fills, the way a decoder reads them.
class MantissaWriter
{
  public:
    explicit MantissaWriter(BitWriter& w) : w_(w) {}

    void Put(int bap, double m)
    {
        switch (bap) {
        case 0:
            return;
        case 1:
            Group(0, 3, 3, 5, m);
            return;
        case 2:
            Group(1, 5, 3, 7, m);
            return;
        case 3:
            w_.Put(static_cast<uint32_t>(Level(m, 7)), 3);
            return;
        case 4:
            Group(2, 11, 2, 7, m);
            return;
        case 5:
            w_.Put(static_cast<uint32_t>(Level(m, 15)), 4);
            return;
        default: {
            const int bits = aurivox::kMantissaBits[bap];
            const long top = 1L << (bits - 1);
            const long q = std::clamp(std::lround(m * static_cast<double>(top)), -top, top - 1);
            w_.Put(static_cast<uint32_t>(q) & ((1u << bits) - 1), bits);
        }
        }
    }

  private:
    struct Pending {
        size_t pos = 0;
        int filled = 0;
        int codes[3] = {};
    };

    static int Level(double m, int levels)
    {
        return std::clamp(static_cast<int>(std::lround((m * levels + (levels - 1)) / 2.0)), 0, levels - 1);
    }

    void Group(int slot, int levels, int perGroup, int bits, double m)
    {
        Pending& p = pending_[slot];
        if (p.filled == 0 || p.filled == perGroup) {
            p.pos = w_.Bits();
            p.filled = 0;
            for (int& c : p.codes)
                c = (levels - 1) / 2;
            w_.Put(0, bits);
        }
        p.codes[p.filled++] = Level(m, levels);
        int code = 0;
        for (int i = 0; i < perGroup; ++i)
            code = code * levels + p.codes[i];
        w_.Patch(p.pos, static_cast<uint32_t>(code), bits);
    }

    BitWriter& w_;
    Pending pending_[3];
};

size_t ReaderBits(const aurivox::Decoder& d)
{
    return d.reader.pos * 8 - static_cast<size_t>(d.reader.bits);
}

// Places the shadow decoder's reader at bit `bit` of the frame (counted after the sync word).
void Seek(aurivox::Decoder& d, const BitWriter& w, size_t bit)
{
    std::memset(d.frame, 0, sizeof d.frame);
    std::memcpy(d.frame, w.Bytes().data() + 2,
                std::min<size_t>(w.Bytes().size() - 2, aurivox::kFrameBufferBytes));
    aurivox::StartReader(d, static_cast<uint32_t>(bit / 8));
    if (bit % 8)
        aurivox::ReadBits(d, static_cast<int>(bit % 8));
}

} // namespace

StreamBuilder::StreamBuilder() : shadow_(std::make_unique<aurivox::Decoder>())
{
    aurivox::ResetDecoder(*shadow_);
}

StreamBuilder::~StreamBuilder() = default;

std::vector<uint8_t> StreamBuilder::Frame(const FrameSpec& f)
{
    aurivox::Decoder& d = *shadow_;
    BitWriter w;
    w.Put(0x0B77, 16);
    w.Put(0, 16); // crc1 (not checked on its own)
    w.Put(static_cast<uint32_t>(f.fscod), 2);
    w.Put(static_cast<uint32_t>(f.frmsizecod), 6);
    w.Put(static_cast<uint32_t>(f.bsid), 5);
    w.Put(static_cast<uint32_t>(f.bsmod), 3);
    w.Put(static_cast<uint32_t>(f.acmod), 3);
    if ((f.acmod & 1) && f.acmod != 1)
        w.Put(static_cast<uint32_t>(f.cmixlev), 2);
    if (f.acmod & 4)
        w.Put(static_cast<uint32_t>(f.surmixlev), 2);
    if (f.acmod == 2)
        w.Put(static_cast<uint32_t>(f.dsurmod), 2);
    w.Put(static_cast<uint32_t>(f.lfeon), 1);
    w.Put(static_cast<uint32_t>(f.dialnorm), 5);
    w.Put(f.compre, 1);
    if (f.compre)
        w.Put(static_cast<uint32_t>(f.compr), 8);
    w.Put(f.langcode, 1);
    if (f.langcode)
        w.Put(static_cast<uint32_t>(f.langcod), 8);
    w.Put(f.audprodie, 1);
    if (f.audprodie) {
        w.Put(static_cast<uint32_t>(f.mixlevel), 5);
        w.Put(static_cast<uint32_t>(f.roomtyp), 2);
    }
    if (f.acmod == 0) {
        w.Put(static_cast<uint32_t>(f.dialnorm2), 5);
        w.Put(f.compr2e, 1);
        if (f.compr2e)
            w.Put(static_cast<uint32_t>(f.compr2), 8);
        w.Put(f.langcod2e, 1);
        if (f.langcod2e)
            w.Put(static_cast<uint32_t>(f.langcod2), 8);
        w.Put(f.audprodi2e, 1);
        if (f.audprodi2e) {
            w.Put(static_cast<uint32_t>(f.mixlevel2), 5);
            w.Put(static_cast<uint32_t>(f.roomtyp2), 2);
        }
    }
    w.Put(0, 1); // copyrightb
    w.Put(1, 1); // origbs
    w.Put(f.timecod1e, 1);
    if (f.timecod1e)
        w.Put(static_cast<uint32_t>(f.timecod1), 14);
    w.Put(f.timecod2e, 1);
    if (f.timecod2e)
        w.Put(static_cast<uint32_t>(f.timecod2), 14);
    w.Put(!f.addbsi.empty(), 1);
    if (!f.addbsi.empty()) {
        w.Put(static_cast<uint32_t>(f.addbsi.size() - 1), 6);
        for (uint8_t byte : f.addbsi)
            w.Put(byte, 8);
    }
    Seek(d, w, 24);
    aurivox::ReadBsi(d);
    if (ReaderBits(d) != w.Bits() - 16)
        throw std::logic_error("BSI written and read at different lengths");
    aurivox::StartFrame(d);

    for (const BlockSpec& b : f.blocks) {
        const size_t start = w.Bits();
        PutSideInfo(w, f, b);
        Seek(d, w, start - 16);
        aurivox::ReadSideInfo(d);
        aurivox::DecodeExponents(d);
        aurivox::ComputeBitAllocation(d, f.fscod);
        if (d.error && f.allowErrors) {
            d.error = false;
            break;
        }
        if (d.error || ReaderBits(d) != w.Bits() - 16)
            throw std::logic_error("side information written and read differently");
        const aurivox::AudioBlock& a = d.blk;
        MantissaWriter m(w);
        bool couplingDone = false;
        for (int ch = 0; ch < d.bsi.nfchans; ++ch) {
            for (int bin = 0; bin < a.endmant[ch]; ++bin)
                m.Put(a.bap[ch][bin], std::ldexp(b.ch[ch].coeffs[bin], a.exp[ch][bin]));
            if (a.cplinu && a.chincpl[ch] && !couplingDone) {
                for (int bin = a.cplstrtmant; bin < a.cplendmant; ++bin)
                    m.Put(a.bap[aurivox::kCplSlot][bin], b.cplmant[bin]);
                couplingDone = true;
            }
        }
        if (d.bsi.lfeon)
            for (int bin = 0; bin < 7; ++bin)
                m.Put(a.bap[aurivox::kLfeExpSlot][bin],
                      std::ldexp(b.lfecoeffs[bin], a.exp[aurivox::kLfeExpSlot][bin]));
    }
    const size_t frameBytes = 2u * aurivox::kFrameWords[f.frmsizecod][f.fscod];
    std::vector<uint8_t> frame = w.Bytes();
    if (frame.size() > frameBytes - 2) {
        if (!f.allowErrors)
            throw std::length_error("frame content exceeds the frame size");
        frame.resize(frameBytes - 2); // a malformed frame: its fields run past its end
    }
    frame.resize(frameBytes, 0);
    SealFrame(frame);
    return frame;
}

} // namespace aurivox_test
