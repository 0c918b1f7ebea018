#include "Synthesis.h"

#include "Fft.h"
#include "Pair.h"
#include "Tables.h"

#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace aurivox
{

namespace
{

// One quarter of the windowed output: out[2n] = even[n] w[2n] and out[2n + 1] = oddEnd[-n] w[2n + 1]
// for n < 64, w being the signed window from the quarter's start.
void WindowQuarter(const double* even, const double* oddEnd, const double* w, double* out)
{
    for (int n = 0; n < 64; n += 2) {
        const Pair e = Load(even + n);
        const Pair o = Load(oddEnd - n - 1);
        Store(out + 2 * n, Pair{e[0], o[1]} * Load(w + 2 * n));
        Store(out + 2 * n + 2, Pair{e[1], o[0]} * Load(w + 2 * n + 2));
    }
}

void LongTransform(const double* x, double* out)
{
    // z[k] = X[255 - 2k] + j X[2k]
    double yr[128], yi[128];
    TwiddledFft(x, 255, 0, 2, 7, yr, yi);
    const double* w = gTables.window;
    WindowQuarter(yi + 64, yr + 63, w, out);
    WindowQuarter(yr, yi + 127, w + 128, out + 128);
    WindowQuarter(yr + 64, yi + 63, w + 256, out + 256);
    WindowQuarter(yi, yr + 127, w + 384, out + 384);
}

void ShortTransforms(const double* x, double* out)
{
    // First transform z1[k] = X[254 - 4k] + j X[4k], second z2[k] = X[255 - 4k] + j X[4k + 1].
    double y1r[64], y1i[64], y2r[64], y2i[64];
    TwiddledFft(x, 254, 0, 4, 6, y1r, y1i);
    TwiddledFft(x, 255, 1, 4, 6, y2r, y2i);
    const double* w = gTables.window;
    WindowQuarter(y1i, y1r + 63, w, out);
    WindowQuarter(y1r, y1i + 63, w + 128, out + 128);
    WindowQuarter(y2r, y2i + 63, w + 256, out + 256);
    WindowQuarter(y2i, y2r + 63, w + 384, out + 384);
}

} // namespace

void TransformBlock(const double* coeffs, bool shortBlocks, double* windowed)
{
    if (shortBlocks)
        ShortTransforms(coeffs, windowed);
    else
        LongTransform(coeffs, windowed);
}

int MixTerms(const Bsi& b, MixTerm* terms)
{
    static const double kCentre[4] = {0.2928, 0.2468, 0.2071, 0.2468};
    static const double kSurround[4] = {0.2928, 0.2071, 0.0, 0.2071};
    const double k = 0.4143;
    const double mono = 0.7071;
    const double cl = kCentre[b.cmixlev & 3];
    const double sl = kSurround[b.surmixlev & 3];
    // Channel slots in A/52 order: 1+1 Ch1 Ch2; 1/0 C; 2/0 L R; 3/0 L C R; 2/1 L R S; 3/1 L C R S;
    // 2/2 L R Ls Rs; 3/2 L C R Ls Rs; the LFE in slot 5 (mixed in 3/2 only).
    int count = 0;
    switch (b.acmod) {
    case 0:
    case 1:
        terms[count++] = {0, mono, mono};
        break;
    case 2:
        terms[count++] = {0, 1.0, 0.0};
        terms[count++] = {1, 0.0, 1.0};
        break;
    case 3:
        terms[count++] = {0, k, 0.0};
        terms[count++] = {1, cl, cl};
        terms[count++] = {2, 0.0, k};
        break;
    case 4:
        terms[count++] = {0, k, 0.0};
        terms[count++] = {1, 0.0, k};
        terms[count++] = {2, sl, sl};
        break;
    case 5:
        terms[count++] = {0, k, 0.0};
        terms[count++] = {1, cl, cl};
        terms[count++] = {2, 0.0, k};
        terms[count++] = {3, sl, sl};
        break;
    case 6:
        terms[count++] = {0, k, 0.0};
        terms[count++] = {1, 0.0, k};
        terms[count++] = {2, sl, 0.0};
        terms[count++] = {3, 0.0, sl};
        break;
    default:
        terms[count++] = {0, k, 0.0};
        terms[count++] = {1, cl, cl};
        terms[count++] = {2, 0.0, k};
        terms[count++] = {3, sl, 0.0};
        terms[count++] = {4, 0.0, sl};
        if (b.lfeon)
            terms[count++] = {kLfeSlot, k, k};
        break;
    }
    return count;
}

namespace
{

// The channels one side takes at one transform length, with their gains.
struct MixGroup {
    const double* coeffs[6];
    double gains[6];
    int count;
};

// By side and transform length (0 long, 1 short).
using MixGroups = MixGroup[2][2];

// Adds one channel to the groups of its transform length; a side without gain takes nothing.
void AddChannel(MixGroups& groups, const double* coeffs, bool shortBlocks, double left, double right)
{
    const double gains[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        MixGroup& g = groups[side][shortBlocks ? 1 : 0];
        if (gains[side] != 0.0) {
            g.coeffs[g.count] = coeffs;
            g.gains[g.count++] = gains[side];
        }
    }
}

// The group's spectrum: the sum over the group of gain x coeffs[k], in term order, in `scratch`;
// a channel alone at unit gain is its own spectrum.
const double* Mix(const MixGroup& g, double* scratch)
{
    if (g.count == 1 && g.gains[0] == 1.0)
        return g.coeffs[0];
    for (int k = 0; k < kBlockSamples; k += 2) {
        Pair sum = Pair{g.gains[0], g.gains[0]} * Load(g.coeffs[0] + k);
        for (int t = 1; t < g.count; ++t)
            sum += Pair{g.gains[t], g.gains[t]} * Load(g.coeffs[t] + k);
        Store(scratch + k, sum);
    }
    return scratch;
}

// The windowed block of one side: each transform length in use mixed, transformed and summed.
void SynthesizeSide(const MixGroup& longGroup, const MixGroup& shortGroup, double* windowed)
{
    double scratch[kBlockSamples];
    if (longGroup.count)
        TransformBlock(Mix(longGroup, scratch), false, windowed);
    if (shortGroup.count) {
        double shortPart[2 * kBlockSamples];
        TransformBlock(Mix(shortGroup, scratch), true, longGroup.count ? shortPart : windowed);
        if (longGroup.count) {
            for (int n = 0; n < 2 * kBlockSamples; n += 2)
                Store(windowed + n, Load(windowed + n) + Load(shortPart + n));
        }
    }
    if (!longGroup.count && !shortGroup.count) {
        for (int n = 0; n < 2 * kBlockSamples; ++n)
            windowed[n] = 0.0;
    }
}

enum Position { kLeft, kCentre, kRight, kSurround, kLeftSurround, kRightSurround, kLfe, kSecond };

// Speaker position of each full-bandwidth slot by acmod, in A/52 channel order. The first channel of
// 1+1 takes the centre's, so that it carries the overlap across a change between 1/0 and 1+1.
const uint8_t kSlotPositions[8][kMaxChannels] = {
    {kCentre, kSecond},
    {kCentre},
    {kLeft, kRight},
    {kLeft, kCentre, kRight},
    {kLeft, kRight, kSurround},
    {kLeft, kCentre, kRight, kSurround},
    {kLeft, kRight, kLeftSurround, kRightSurround},
    {kLeft, kCentre, kRight, kLeftSurround, kRightSurround},
};

int PositionOf(int acmod, int slot)
{
    return slot == kLfeSlot ? static_cast<int>(kLfe) : kSlotPositions[acmod & 7][slot];
}

// The mix's gains by speaker position and side; a position it does not take has 0.
void GainsByPosition(const Bsi& b, const MixTerm* terms, int count, double (*gains)[2])
{
    for (int p = 0; p < kPositions; ++p)
        gains[p][0] = gains[p][1] = 0.0;
    for (int t = 0; t < count; ++t) {
        const int p = PositionOf(b.acmod, terms[t].slot);
        gains[p][0] = terms[t].left;
        gains[p][1] = terms[t].right;
    }
}

} // namespace

void SynthesizeSides(Decoder& d, double (*sides)[kBlockSamples])
{
    MixTerm terms[6];
    const int count = MixTerms(d.bsi, terms);
    MixGroups groups = {};
    for (int t = 0; t < count; ++t) {
        const int slot = terms[t].slot;
        AddChannel(groups, d.coeffs[slot], slot != kLfeSlot && d.blk.blksw[slot], terms[t].left,
                   terms[t].right);
    }
    const Pair two = {2.0, 2.0};
    for (int side = 0; side < 2; ++side) {
        double windowed[2 * kBlockSamples];
        SynthesizeSide(groups[side][0], groups[side][1], windowed);
        double* delay = d.delay[side];
        double* out = sides[side];
        for (int n = 0; n < kBlockSamples; n += 2) {
            Store(out + n, two * (Load(windowed + n) + Load(delay + n)));
            Store(delay + n, Load(windowed + kBlockSamples + n));
        }
    }
    OverlapSource& o = d.overlap;
    GainsByPosition(d.bsi, terms, count, o.gains);
    o.acmod = d.bsi.acmod;
    o.nfchans = d.bsi.nfchans;
    o.lfeon = d.bsi.lfeon;
    o.inCoeffs = true;
}

void MatchOverlapToMix(Decoder& d)
{
    MixTerm terms[6];
    const int count = MixTerms(d.bsi, terms);
    double gains[kPositions][2];
    GainsByPosition(d.bsi, terms, count, gains);
    OverlapSource& o = d.overlap;
    if (std::memcmp(gains, o.gains, sizeof gains) == 0)
        return;
    if (o.inCoeffs) {
        // The transform is linear: the second half of the block's channels mixed with the new gains is
        // the sum of their own second halves at those gains. A position the new mix lacks drops out.
        MixGroups groups = {};
        for (int slot = 0; slot < o.nfchans; ++slot) {
            const double* g = gains[PositionOf(o.acmod, slot)];
            AddChannel(groups, d.coeffs[slot], d.blk.blksw[slot], g[0], g[1]);
        }
        if (o.lfeon)
            AddChannel(groups, d.coeffs[kLfeSlot], false, gains[kLfe][0], gains[kLfe][1]);
        for (int side = 0; side < 2; ++side) {
            double windowed[2 * kBlockSamples];
            SynthesizeSide(groups[side][0], groups[side][1], windowed);
            std::memcpy(d.delay[side], windowed + kBlockSamples, sizeof d.delay[side]);
        }
    }
    std::memcpy(o.gains, gains, sizeof gains);
}

void SynthesizeBlock(Decoder& d, int block)
{
    double sides[2][kBlockSamples];
    SynthesizeSides(d, sides);
    ToPcmStereo(sides[0], sides[1], d.pcm + block * 2 * kBlockSamples);
}

int16_t ToPcm(double v)
{
    double scaled = v * 32768.0;
    if (!(scaled >= -32768.0)) // also catches NaN
        return scaled != scaled ? 0 : -32768;
    if (scaled > 32767.0)
        return 32767;
#if defined(__SSE2__)
    return static_cast<int16_t>(_mm_cvtsd_si32(_mm_set_sd(scaled))); // current mode: ties to even
#else
    return static_cast<int16_t>(std::nearbyint(scaled));
#endif
}

void ToPcmStereo(const double* left, const double* right, int16_t* out)
{
#if defined(__SSE2__)
    const __m128d scale = _mm_set1_pd(32768.0);
    const __m128d low = _mm_set1_pd(-32768.0);
    const __m128d high = _mm_set1_pd(32767.0);
    // Limits first: the conversion itself would turn large values into INT_MIN. NaN ends up as 0.
    const auto convert = [&](const double* p) {
        const __m128d v = _mm_mul_pd(_mm_loadu_pd(p), scale);
        const __m128d limited = _mm_and_pd(_mm_min_pd(_mm_max_pd(v, low), high), _mm_cmpord_pd(v, v));
        return _mm_cvtpd_epi32(limited); // current mode: ties to even
    };
    for (int n = 0; n < kBlockSamples; n += 4) {
        const __m128i first = _mm_unpacklo_epi32(convert(left + n), convert(right + n));
        const __m128i second = _mm_unpacklo_epi32(convert(left + n + 2), convert(right + n + 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * n), _mm_packs_epi32(first, second));
    }
#else
    for (int n = 0; n < kBlockSamples; ++n) {
        out[2 * n] = ToPcm(left[n]);
        out[2 * n + 1] = ToPcm(right[n]);
    }
#endif
}

} // namespace aurivox
