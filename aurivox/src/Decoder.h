// The whole state of one AC-3 decoder. The library keeps one instance in static storage; tests make
// their own. Every field is plain data, so a zero-filled instance is the "just loaded" state.
// Nothing here allocates; not thread-safe (one caller at a time).
#pragma once

#include <cstddef>
#include <cstdint>

namespace aurivox
{

constexpr int kFrameBufferBytes = 4096;
constexpr int kMaxChannels = 5; // full-bandwidth channels
constexpr int kLfeSlot = 5;     // coefficient slot of the LFE channel
constexpr int kCplSlot = 5;     // exponent / bap slot of the coupling channel
constexpr int kLfeExpSlot = 6;  // exponent / bap slot of the LFE channel
constexpr int kBlockSamples = 256;
constexpr int kBlocksPerFrame = 6;
constexpr int kPcmBlockBytes = kBlocksPerFrame * kBlockSamples * 2 * 2; // 6144
constexpr int kOutputBytes = 49152;
constexpr int kPendingBytes = 1024 * 1024;

struct SyncState {
    uint16_t shift = 0; // last two input bytes
    uint16_t fscod = 0;
    uint16_t frmsizecod = 0;
    uint16_t frameWords = 0; // frame size in 16-bit words, 0 when none known
    uint16_t bitRate = 0;    // kbit/s
    uint32_t sampleRate = 0; // Hz
};

struct BitReader {
    uint32_t pos = 0;   // next byte of the frame buffer to load
    uint64_t cache = 0; // the last two words loaded; the unread bits are the low `bits`
    int bits = 0;
    bool overrun = false; // a read went past the frame buffer
};

struct Bsi {
    uint16_t bsid, bsmod, acmod, cmixlev, surmixlev, dsurmod, lfeon, dialnorm, compre, compr, langcode,
        langcod, audprodie, mixlevel, roomtyp, dialnorm2, compr2e, compr2, langcod2e, langcod2, audprodi2e,
        mixlevel2, roomtyp2, copyrightb, origbs, timecod1e, timecod1, timecod2e, timecod2, addbsie, addbsil;
    uint8_t addbsi[64];
    uint16_t nfchans;
};

struct AudioBlock {
    uint16_t blksw[kMaxChannels];
    uint16_t dithflag[kMaxChannels];
    uint16_t dynrnge, dynrng, dynrng2e, dynrng2;
    uint16_t cplstre, cplinu;
    uint16_t chincpl[kMaxChannels];
    uint16_t phsflginu, cplbegf, cplendf;
    uint16_t cplbndstrc[18];
    uint16_t cplcoe[kMaxChannels];
    uint16_t mstrcplco[kMaxChannels];
    uint16_t cplcoexp[kMaxChannels][18];
    uint16_t cplcomant[kMaxChannels][18];
    uint16_t phsflg[18];
    uint16_t rematstr, rematflg[4];
    uint16_t cplexpstr, chexpstr[kMaxChannels], lfeexpstr;
    uint16_t chbwcod[kMaxChannels];
    uint16_t cplabsexp, cplexps[72];
    uint16_t exps[kMaxChannels][1 + 84];
    uint16_t gainrng[kMaxChannels];
    uint16_t lfeexps[3];
    uint16_t baie, sdcycod, fdcycod, sgaincod, dbpbcod, floorcod;
    uint16_t snroffste, csnroffst, cplfsnroffst, cplfgaincod;
    uint16_t fsnroffst[kMaxChannels], fgaincod[kMaxChannels];
    uint16_t lfefsnroffst, lfefgaincod;
    uint16_t cplleake, cplfleak, cplsleak;
    uint16_t deltbaie, cpldeltbae, deltbae[kMaxChannels];
    uint16_t cpldeltnseg, cpldeltoffst[8], cpldeltlen[8], cpldeltba[8];
    uint16_t deltnseg[kMaxChannels], deltoffst[kMaxChannels][8], deltlen[kMaxChannels][8],
        deltba[kMaxChannels][8];
    uint16_t skiple, skipl;
    int16_t cplmant[256]; // coupling-channel mantissas (Q15) by bin
    uint16_t ncplsubnd, ncplbnd;
    uint16_t nchgrps[kMaxChannels], ncplgrps;
    uint16_t endmant[kMaxChannels];
    uint16_t cplstrtmant, cplendmant;
    uint8_t exp[7][256]; // slots 0-4 channels, 5 coupling, 6 LFE
    uint8_t bap[7][256];
};

constexpr int kPositions = 8; // speaker positions: L, C, R, S, Ls, Rs, LFE and 1+1's second channel

// Where the overlap in `delay` comes from, so that it can be mixed again when the mix changes.
struct OverlapSource {
    double gains[kPositions][2];    // the gains it is mixed with, by speaker position and side
    uint16_t acmod, nfchans, lfeon; // the mode of the block it comes from
    bool inCoeffs;                  // `coeffs` and `blk.blksw` still hold that block's values
};

struct Decoder {
    SyncState sync;
    uint32_t headerCount = 0;             // frame bytes collected after the sync word
    uint8_t frame[kFrameBufferBytes + 8]; // the frame without its sync word; the last eight bytes stay
                                          // zero for the mantissa reader's eight-byte loads
    BitReader reader;
    Bsi bsi;
    AudioBlock blk;
    double coeffs[6][kBlockSamples]; // transform coefficients of the block
    double delay[2][kBlockSamples];  // per output side: second half of the previous mixed, windowed block
    OverlapSource overlap;
    int16_t pcm[kPcmBlockBytes / 2]; // one frame of interleaved stereo output
    uint8_t out[kOutputBytes];
    bool error = false;
    uint32_t ditherState = 0;
    uint32_t pendingBytes = 0; // input kept because the output buffer was full
    uint8_t pending[kPendingBytes];
};

} // namespace aurivox
