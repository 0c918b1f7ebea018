#include "Synthesis.h"

#include "Tables.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace aurivox {

namespace {

// In-place radix-2 inverse FFT of 2^log2n points whose input is in bit-reversed order.
void InverseFft(double* re, double* im, int log2n)
{
    const int n = 1 << log2n;
    // Stages 0 and 1 together: their twiddles are 1 and j, so they need no multiplications.
    for (int i = 0; i < n; i += 4) {
        const double r0 = re[i] + re[i + 1], i0 = im[i] + im[i + 1];
        const double r1 = re[i] - re[i + 1], i1 = im[i] - im[i + 1];
        const double r2 = re[i + 2] + re[i + 3], i2 = im[i + 2] + im[i + 3];
        const double r3 = re[i + 2] - re[i + 3], i3 = im[i + 2] - im[i + 3];
        re[i] = r0 + r2;
        im[i] = i0 + i2;
        re[i + 2] = r0 - r2;
        im[i + 2] = i0 - i2;
        re[i + 1] = r1 - i3;
        im[i + 1] = i1 + r3;
        re[i + 3] = r1 + i3;
        im[i + 3] = i1 - r3;
    }
    for (int s = 2; s < log2n; ++s) {
        const int half = 1 << s;
        const double* wc = gTables.fftCos[s];
        const double* ws = gTables.fftSin[s];
        for (int i = 0; i < n; i += 2 * half) {
            double* pr = re + i;
            double* pi = im + i;
            for (int j = 0; j < half; ++j) {
                const double tr = pr[j + half] * wc[j] - pi[j + half] * ws[j];
                const double ti = pr[j + half] * ws[j] + pi[j + half] * wc[j];
                pr[j + half] = pr[j] - tr;
                pi[j + half] = pi[j] - ti;
                pr[j] += tr;
                pi[j] += ti;
            }
        }
    }
}

// Pre-twiddle, FFT and post-twiddle of one transform of `count` complex points whose real and
// imaginary parts come from real[k] and imag[k]; the twiddled result is left in yr/yi.
void TwiddledFft(const double* real, const double* imag, int count, int log2n, const double* c,
                 const double* s, const uint8_t* rev, double* yr, double* yi)
{
    for (int k = 0; k < count; ++k) {
        const double xr = real[k];
        const double xi = imag[k];
        yr[rev[k]] = xr * c[k] - xi * s[k];
        yi[rev[k]] = xi * c[k] + xr * s[k];
    }
    InverseFft(yr, yi, log2n);
    for (int n = 0; n < count; ++n) {
        const double zr = yr[n];
        const double zi = yi[n];
        yr[n] = zr * c[n] - zi * s[n];
        yi[n] = zi * c[n] + zr * s[n];
    }
}

void LongTransform(const double* x, double* out)
{
    const DynamicTables& t = gTables;
    double real[128], imag[128], yr[128], yi[128];
    for (int k = 0; k < 128; ++k) {
        real[k] = x[255 - 2 * k];
        imag[k] = x[2 * k];
    }
    TwiddledFft(real, imag, 128, 7, t.longCos, t.longSin, t.rev7, yr, yi);
    const double* w = kWindow;
    for (int n = 0; n < 64; ++n) {
        out[2 * n] = -yi[64 + n] * w[2 * n];
        out[2 * n + 1] = yr[63 - n] * w[2 * n + 1];
        out[128 + 2 * n] = -yr[n] * w[128 + 2 * n];
        out[128 + 2 * n + 1] = yi[127 - n] * w[128 + 2 * n + 1];
        out[256 + 2 * n] = -yr[64 + n] * w[255 - 2 * n];
        out[256 + 2 * n + 1] = yi[63 - n] * w[254 - 2 * n];
        out[384 + 2 * n] = yi[n] * w[127 - 2 * n];
        out[384 + 2 * n + 1] = -yr[127 - n] * w[126 - 2 * n];
    }
}

void ShortTransforms(const double* x, double* out)
{
    const DynamicTables& t = gTables;
    double real1[64], imag1[64], real2[64], imag2[64];
    double y1r[64], y1i[64], y2r[64], y2i[64];
    for (int k = 0; k < 64; ++k) {
        real1[k] = x[254 - 4 * k];   // X1[127 - 2k] with X1[m] = X[2m]
        imag1[k] = x[4 * k];         // X1[2k]
        real2[k] = x[255 - 4 * k];   // X2[127 - 2k] with X2[m] = X[2m + 1]
        imag2[k] = x[4 * k + 1];     // X2[2k]
    }
    TwiddledFft(real1, imag1, 64, 6, t.shortCos, t.shortSin, t.rev6, y1r, y1i);
    TwiddledFft(real2, imag2, 64, 6, t.shortCos, t.shortSin, t.rev6, y2r, y2i);
    const double* w = kWindow;
    for (int n = 0; n < 64; ++n) {
        out[2 * n] = -y1i[n] * w[2 * n];
        out[2 * n + 1] = y1r[63 - n] * w[2 * n + 1];
        out[128 + 2 * n] = -y1r[n] * w[128 + 2 * n];
        out[128 + 2 * n + 1] = y1i[63 - n] * w[128 + 2 * n + 1];
        out[256 + 2 * n] = -y2r[n] * w[255 - 2 * n];
        out[256 + 2 * n + 1] = y2i[63 - n] * w[254 - 2 * n];
        out[384 + 2 * n] = y2i[n] * w[127 - 2 * n];
        out[384 + 2 * n + 1] = -y2r[63 - n] * w[126 - 2 * n];
    }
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

void SynthesizeSides(Decoder& d, double (*sides)[kBlockSamples])
{
    MixTerm terms[6];
    const int count = MixTerms(d.bsi, terms);
    // Spectra by transform length (0 long, 1 short) and side; a channel without gain adds nothing.
    double spectra[2][2][kBlockSamples];
    bool used[2][2] = {};
    for (int t = 0; t < count; ++t) {
        const double* x = d.coeffs[terms[t].slot];
        const int length = terms[t].slot != kLfeSlot && d.blk.blksw[terms[t].slot] ? 1 : 0;
        for (int side = 0; side < 2; ++side) {
            const double gain = side == 0 ? terms[t].left : terms[t].right;
            if (gain == 0.0)
                continue;
            double* mix = spectra[length][side];
            if (used[length][side]) {
                for (int k = 0; k < kBlockSamples; ++k)
                    mix[k] += gain * x[k];
            } else {
                for (int k = 0; k < kBlockSamples; ++k)
                    mix[k] = gain * x[k];
                used[length][side] = true;
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        double windowed[2 * kBlockSamples];
        const int lengths = used[0][side] + used[1][side];
        if (lengths == 0) {
            for (double& v : windowed)
                v = 0.0;
        } else if (lengths == 1) {
            const int length = used[1][side] ? 1 : 0;
            TransformBlock(spectra[length][side], length == 1, windowed);
        } else {
            double shortPart[2 * kBlockSamples];
            TransformBlock(spectra[0][side], false, windowed);
            TransformBlock(spectra[1][side], true, shortPart);
            for (int n = 0; n < 2 * kBlockSamples; ++n)
                windowed[n] += shortPart[n];
        }
        double* delay = d.delay[side];
        double* out = sides[side];
        for (int n = 0; n < kBlockSamples; ++n) {
            out[n] = 2 * (windowed[n] + delay[n]);
            delay[n] = windowed[kBlockSamples + n];
        }
    }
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
