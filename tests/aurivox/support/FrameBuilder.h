// Writes AC-3 syncframes for tests, including features ffmpeg's encoder never writes (dual mono,
// block switching, delta bit allocation, phase flags). Side information is written field by field in
// the A/52 syntax; mantissas are quantised from wanted coefficient values, laid out with the bit
// allocation a shadow decoder derives from the side information just written.
#pragma once

#include "Decoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace aurivox_test
{

class BitWriter
{
  public:
    void Put(uint32_t value, int bits);
    void Patch(size_t bitPos, uint32_t value, int bits);
    size_t Bits() const { return bits_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

struct DeltaSegment {
    int offset, length, ba;
};

struct ChannelSpec {
    bool blksw = false;
    bool dither = false;
    int expstr = 1;              // 0 reuse, 1 D15, 2 D25, 3 D45
    int firstExpCode = -1;       // when >= 0, written as the first exponent group code
    int chbwcod = 36;            // used when the channel is not coupled
    std::array<int, 256> exps{}; // wanted exponents (deltas must stay within +-2 per group step)
    int fsnroffst = 8;
    int fgaincod = 4;
    int deltbae = 2; // 0 reuse, 1 new segments, 2 none
    std::vector<DeltaSegment> deltas;
    std::array<double, 256> coeffs{}; // wanted coefficient values (before coupling)
    bool incpl = false;
    bool cplcoe = true;
    int mstrcplco = 0;
    std::array<int, 18> cplcoexp{};
    std::array<int, 18> cplcomant{};
};

struct BlockSpec {
    std::array<ChannelSpec, 5> ch;
    bool dynrnge = false;
    int dynrng = 0;
    bool dynrng2e = false;
    int dynrng2 = 0;
    bool cplstre = false;
    bool cplinu = false;
    bool phsflginu = false;
    int cplbegf = 0, cplendf = 0;
    std::array<int, 18> cplbndstrc{};
    std::array<int, 18> phsflg{};
    int cplexpstr = 1;
    std::array<int, 256> cplexps{};
    std::array<double, 256> cplmant{}; // wanted coupling mantissas (-1..1) by bin
    int cplfsnroffst = 8, cplfgaincod = 4;
    bool cplleake = false; // sends new coupling leaks (with coupling in use)
    int cplfleak = 0, cplsleak = 0;
    int cpldeltbae = 2;
    std::vector<DeltaSegment> cpldeltas;
    bool rematstr = false;
    std::array<int, 4> rematflg{};
    int lfeexpstr = 1;
    std::array<int, 7> lfeexps{};
    std::array<double, 7> lfecoeffs{};
    int lfefsnroffst = 8, lfefgaincod = 4;
    bool baie = true;
    int sdcycod = 2, fdcycod = 1, sgaincod = 1, dbpbcod = 2, floorcod = 4;
    bool snroffste = true;
    int csnroffst = 30;
    bool deltbaie = false;
    bool skiple = false;
    int skipl = 0;
};

struct FrameSpec {
    int fscod = 0;
    int frmsizecod = 36;
    int bsid = 8, bsmod = 0, acmod = 2;
    int cmixlev = 0, surmixlev = 0, dsurmod = 0, lfeon = 0, dialnorm = 27;
    bool compre = false;
    int compr = 0;
    bool langcode = false;
    int langcod = 0;
    bool audprodie = false;
    int mixlevel = 0, roomtyp = 0;
    int dialnorm2 = 20;
    bool compr2e = false;
    int compr2 = 0;
    bool langcod2e = false;
    int langcod2 = 0;
    bool audprodi2e = false;
    int mixlevel2 = 0, roomtyp2 = 0;
    bool timecod1e = false;
    int timecod1 = 0;
    bool timecod2e = false;
    int timecod2 = 0;
    std::vector<uint8_t> addbsi;
    std::array<BlockSpec, 6> blocks;
    bool allowErrors = false; // stop at the first block the decoder rejects, cut content that does
                              // not fit, then seal the frame
};

// Exponents falling by 2 per bin away from `bin` (0 there, at most 24, at most 15 at bin 0).
std::array<int, 256> ToneExponents(int bin);

// Builds frames of one stream; its shadow decoder carries the reused fields from frame to frame.
class StreamBuilder
{
  public:
    StreamBuilder();
    ~StreamBuilder();
    std::vector<uint8_t> Frame(const FrameSpec& spec);

  private:
    std::unique_ptr<aurivox::Decoder> shadow_;
};

// Sets crc2 so that the frame passes the check (crc1 stays as written).
void SealFrame(std::vector<uint8_t>& frame);

} // namespace aurivox_test
