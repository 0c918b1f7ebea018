// Mantissa decoding (A/52 7.3) with dither, and uncoupling (A/52 7.4).
#include "AudioBlock.h"

#include "BitReader.h"
#include "Tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace aurivox
{

namespace
{

// How the mantissas of one bap value are coded.
struct BapCode {
    uint8_t bits;   // bits of one code
    uint8_t group;  // 1-3: grouped (bap 1, 2, 4); 0: a code per bin
    uint8_t size;   // bins per code
    uint8_t stride; // levels per code in the level table (0: bap 0 and raw codes, whose level is the zero)
    int rawMask;    // all ones: the code is the value itself (bap 6-15)
    uint32_t valid; // codes from here on are errors
    int base;       // first level of code 0
};

constexpr std::array<BapCode, 16> MakeBapCodes()
{
    std::array<BapCode, 16> codes{};
    codes[0] = {0, 0, 1, 0, 0, 1, 0};
    codes[1] = {5, 1, 3, 3, 0, 27, kLevelsBap1};
    codes[2] = {7, 2, 3, 3, 0, 125, kLevelsBap2};
    codes[3] = {3, 0, 1, 1, 0, 7, kLevelsBap3};
    codes[4] = {7, 3, 2, 2, 0, 121, kLevelsBap4};
    codes[5] = {4, 0, 1, 1, 0, 15, kLevelsBap5};
    for (int bap = 6; bap < 16; ++bap)
        codes[bap] = {kMantissaBits[bap], 0, 1, 0, -1, 1u << 16, 0};
    return codes;
}

constexpr std::array<BapCode, 16> kBapCodes = MakeBapCodes();

// The mantissa reader of one block: the bit position in the frame, and per group (slot 0 for the
// baps without groups, always empty) the level row of the code being used and how many of its
// values are left. Every bap goes through the same few table-driven steps, so the bins take few
// of the unpredictable branches a switch on the bap costs.
struct MantissaReader {
    const uint8_t* frame;
    uint32_t pos;
    int row[4];
    int left[4];
    uint32_t dither;
    bool error;
};

inline int16_t Dither(uint32_t& state)
{
    state = state * 1103515245u + 12345u;
    const int r = static_cast<int>((state >> 16) & 0x7FFF);
    const int t = static_cast<int>(static_cast<int64_t>(r) * -46340 / 32767);
    return static_cast<int16_t>(-23170 + std::abs(t));
}

// The `width` (0-16) bits at bit `pos` of the frame; zeros past the buffer.
inline unsigned Peek(const uint8_t* frame, uint32_t pos, unsigned width)
{
    const uint32_t byte = std::min<uint32_t>(pos >> 3, kFrameBufferBytes);
    uint64_t word;
    std::memcpy(&word, frame + byte, sizeof word);
    word = __builtin_bswap64(word) << (pos & 7);
    return static_cast<unsigned>((word >> 1) >> (63 - width));
}

// The Q15 value of the next mantissa of a bin with allocation `bap` (0-15; bap 0 gives 0).
__attribute__((always_inline)) inline int ReadMantissa(MantissaReader& m, int bap)
{
    const BapCode& c = kBapCodes[bap];
    const int left = m.left[c.group];
    const bool read = left == 0;
    const unsigned width = read ? c.bits : 0;
    const unsigned code = Peek(m.frame, m.pos, width);
    m.pos += width;
    if (code >= c.valid) {
        m.error = true;
        return 0;
    }
    const int row = read ? c.base + c.stride * static_cast<int>(code) : m.row[c.group];
    const int remaining = (read ? c.size : left) - 1;
    m.row[c.group] = row;
    m.left[c.group] = remaining;
    const int level = gTables.levels[row + c.size - 1 - remaining];
    const int rawValue = static_cast<int16_t>(static_cast<uint16_t>(code << (16 - c.bits)));
    return level + (rawValue & c.rawMask);
}

// 2^-(e + 15) for exponent e: the exponent scale in double precision.
const double* DoubleScale()
{
    static const double* table = [] {
        static double t[25];
        for (int e = 0; e < 25; ++e)
            t[e] = static_cast<double>(kExponentScale[e]);
        return t;
    }();
    return table;
}

__attribute__((always_inline)) inline void DecodeChannel(const AudioBlock& a, MantissaReader& m, int ch,
                                                         double* out)
{
    const uint8_t* exp = a.exp[ch];
    const uint8_t* bap = a.bap[ch];
    const double* scale = DoubleScale();
    const bool dither = a.dithflag[ch];
    const int end = a.endmant[ch];
    for (int bin = 0; bin < end; ++bin) {
        const int b = bap[bin];
        if (b != 0)
            out[bin] = scale[exp[bin]] * ReadMantissa(m, b);
        else if (dither)
            out[bin] = scale[exp[bin]] * Dither(m.dither);
        // else the slot was cleared for the block
    }
}

__attribute__((always_inline)) inline void DecodeCouplingChannel(AudioBlock& a, MantissaReader& m)
{
    const uint8_t* bap = a.bap[kCplSlot];
    for (int bin = a.cplstrtmant; bin < a.cplendmant; ++bin)
        a.cplmant[bin] = static_cast<int16_t>(ReadMantissa(m, bap[bin]));
}

__attribute__((always_inline)) inline void DecodeLfe(const AudioBlock& a, MantissaReader& m, double* out)
{
    const uint8_t* bap = a.bap[kLfeExpSlot];
    for (int bin = 0; bin < 7; ++bin)
        out[bin] = static_cast<double>(kExponentScale[a.exp[kLfeExpSlot][bin]]) * ReadMantissa(m, bap[bin]);
}

// Phase flags act in 2/0 mode only, on the second channel.
double CouplingCoordinate(const AudioBlock& a, bool stereo, int ch, int bnd)
{
    const int e = a.cplcoexp[ch][bnd];
    const int m = e == 15 ? a.cplcomant[ch][bnd] * 2048 : (a.cplcomant[ch][bnd] + 16) * 1024;
    double coordinate = std::ldexp(static_cast<double>(m) * 8, -(3 * a.mstrcplco[ch] + e + 15));
    if (stereo && ch == 1 && a.phsflginu && a.phsflg[bnd])
        coordinate = -coordinate;
    return coordinate;
}

void Uncouple(Decoder& d, int ch)
{
    const AudioBlock& a = d.blk;
    const bool stereo = d.bsi.acmod == 2;
    const uint8_t* bap = a.bap[kCplSlot];
    const uint8_t* exp = a.exp[kCplSlot];
    double* out = d.coeffs[ch];
    int bnd = -1;
    double coordinate = 0;
    for (int sub = 0; sub < a.ncplsubnd; ++sub) {
        if (sub == 0 || !a.cplbndstrc[sub]) {
            ++bnd;
            coordinate = CouplingCoordinate(a, stereo, ch, bnd);
        }
        const int first = a.cplstrtmant + 12 * sub;
        for (int bin = first; bin < first + 12; ++bin) {
            const int mant = (a.dithflag[ch] && bap[bin] == 0) ? NextDither(d) : a.cplmant[bin];
            out[bin] = coordinate * static_cast<double>(kExponentScale[exp[bin]]) * mant;
        }
    }
}

} // namespace

int16_t NextDither(Decoder& d)
{
    return Dither(d.ditherState);
}

void DecodeMantissas(Decoder& d)
{
    AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    BitReader& r = d.reader;
    MantissaReader m{d.frame, r.pos * 8 - static_cast<uint32_t>(r.bits), {}, {}, d.ditherState, false};
    bool couplingRead = false;
    for (int ch = 0; ch < b.nfchans; ++ch) {
        DecodeChannel(a, m, ch, d.coeffs[ch]);
        if (a.cplinu && a.chincpl[ch] && !couplingRead) {
            DecodeCouplingChannel(a, m);
            couplingRead = true;
        }
    }
    if (b.lfeon)
        DecodeLfe(a, m, d.coeffs[kLfeSlot]);
    d.ditherState = m.dither;
    if (m.error)
        d.error = true;
    // Back to the word reader, as if it had read the mantissas itself: the word holding the next bit
    // loaded, the bits before it used.
    const bool overrun = r.overrun || m.pos > 8u * kFrameBufferBytes;
    StartReader(d, std::min<uint32_t>(m.pos / 32 * 4, kFrameBufferBytes));
    if (m.pos % 32) {
        r.cache = LoadWord(d);
        r.bits = static_cast<int>(32 - m.pos % 32);
    }
    r.overrun = r.overrun || overrun;
    if (a.cplinu) {
        for (int ch = 0; ch < b.nfchans; ++ch)
            if (a.chincpl[ch])
                Uncouple(d, ch);
    }
    if (d.reader.overrun)
        d.error = true;
}

void UndoRematrixing(Decoder& d)
{
    static const int kBandFirst[4] = {13, 25, 37, 61};
    static const int kBandLast[4] = {24, 36, 60, 252};
    const AudioBlock& a = d.blk;
    int bands = 4;
    int lastBin = 252;
    if (a.cplinu) {
        bands = a.cplbegf > 2 ? 4 : (a.cplbegf == 0 ? 2 : 3);
        lastBin = 12 * a.cplbegf + 36;
    }
    double* left = d.coeffs[0];
    double* right = d.coeffs[1];
    for (int bnd = 0; bnd < bands; ++bnd) {
        if (!a.rematflg[bnd])
            continue;
        const int last = bnd == bands - 1 ? lastBin : kBandLast[bnd];
        for (int k = kBandFirst[bnd]; k <= last && k < 256; ++k) {
            const double l = left[k];
            const double r = right[k];
            left[k] = l + r;
            right[k] = l - r;
        }
    }
}

void CheckBlock(Decoder& d)
{
    const AudioBlock& a = d.blk;
    const Bsi& b = d.bsi;
    const auto tailSet = [](const uint8_t* v) { return v[253] || v[254] || v[255]; };
    for (int ch = 0; ch < b.nfchans; ++ch) {
        if (tailSet(a.exp[ch]) || tailSet(a.bap[ch]))
            d.error = true;
        if (!a.chincpl[ch] && a.chbwcod[ch] > 60)
            d.error = true;
    }
    if (tailSet(a.exp[kCplSlot]) || tailSet(a.bap[kCplSlot]) || a.cplmant[253] || a.cplmant[254] ||
        a.cplmant[255])
        d.error = true;
}

} // namespace aurivox
