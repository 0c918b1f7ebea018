#include "Fft.h"

#include "Pair.h"
#include "Tables.h"

namespace aurivox
{

namespace
{

struct Twiddles {
    const double* cos;
    const double* sin;
    const uint8_t* rev;
};

// Pre-twiddle into bit-reversed order fused with the first two radix-2 stages (roots 1 and j, no
// multiplications), one four-point group per lane. Lane 1 takes group g + N/8, whose inputs sit one
// index above lane 0's, so both lanes read neighbouring twiddles.
void FirstStages(const double* x, int realFirst, int imagFirst, int step, int n, const Twiddles& w,
                 double* yr, double* yi)
{
    const int offsets[4] = {0, n / 2, n / 4, 3 * n / 4};
    for (int g = 0; g < n / 8; ++g) {
        const int k0 = w.rev[4 * g];
        Pair zr[4];
        Pair zi[4];
        for (int m = 0; m < 4; ++m) {
            const int k = k0 + offsets[m];
            const Pair xr = {x[realFirst - step * k], x[realFirst - step * (k + 1)]};
            const Pair xi = {x[imagFirst + step * k], x[imagFirst + step * (k + 1)]};
            const Pair c = Load(w.cos + k);
            const Pair s = Load(w.sin + k);
            zr[m] = xr * c - xi * s;
            zi[m] = xi * c + xr * s;
        }
        const Pair r0 = zr[0] + zr[1], i0 = zi[0] + zi[1];
        const Pair r1 = zr[0] - zr[1], i1 = zi[0] - zi[1];
        const Pair r2 = zr[2] + zr[3], i2 = zi[2] + zi[3];
        const Pair r3 = zr[2] - zr[3], i3 = zi[2] - zi[3];
        const Pair outR[4] = {r0 + r2, r1 - i3, r0 - r2, r1 + i3};
        const Pair outI[4] = {i0 + i2, i1 + r3, i0 - i2, i1 - r3};
        for (int m = 0; m < 4; ++m) {
            yr[4 * g + m] = outR[m][0];
            yi[4 * g + m] = outI[m][0];
            yr[4 * g + n / 2 + m] = outR[m][1];
            yi[4 * g + n / 2 + m] = outI[m][1];
        }
    }
}

// Two radix-2 butterflies at once: (a, b) becomes (a + wb, a - wb) with w = c + j sn.
inline void Butterfly(Pair& ar, Pair& ai, Pair& br, Pair& bi, Pair c, Pair sn)
{
    const Pair tr = br * c - bi * sn;
    const Pair ti = br * sn + bi * c;
    br = ar - tr;
    bi = ai - ti;
    ar = ar + tr;
    ai = ai + ti;
}

// One radix-2 stage of butterflies `half` apart.
void Stage(double* re, double* im, int n, int s)
{
    const int half = 1 << s;
    const double* wc = gTables.fftCos[s];
    const double* ws = gTables.fftSin[s];
    for (int i = 0; i < n; i += 2 * half) {
        double* pr = re + i;
        double* pi = im + i;
        for (int j = 0; j < half; j += 2) {
            Pair ar = Load(pr + j), ai = Load(pi + j);
            Pair br = Load(pr + j + half), bi = Load(pi + j + half);
            Butterfly(ar, ai, br, bi, Load(wc + j), Load(ws + j));
            Store(pr + j, ar);
            Store(pi + j, ai);
            Store(pr + j + half, br);
            Store(pi + j + half, bi);
        }
    }
}

// Stages s and s + 1 in one pass over each block of four quarters: the same butterflies as two
// passes of Stage, with half the loads and stores.
void StagePair(double* re, double* im, int n, int s)
{
    const int h = 1 << s;
    const double* wc = gTables.fftCos[s];
    const double* ws = gTables.fftSin[s];
    const double* wc2 = gTables.fftCos[s + 1];
    const double* ws2 = gTables.fftSin[s + 1];
    for (int i = 0; i < n; i += 4 * h) {
        double* pr = re + i;
        double* pi = im + i;
        for (int j = 0; j < h; j += 2) {
            Pair r[4], m[4];
            for (int q = 0; q < 4; ++q) {
                r[q] = Load(pr + j + q * h);
                m[q] = Load(pi + j + q * h);
            }
            const Pair c = Load(wc + j), sn = Load(ws + j);
            Butterfly(r[0], m[0], r[1], m[1], c, sn);
            Butterfly(r[2], m[2], r[3], m[3], c, sn);
            Butterfly(r[0], m[0], r[2], m[2], Load(wc2 + j), Load(ws2 + j));
            Butterfly(r[1], m[1], r[3], m[3], Load(wc2 + j + h), Load(ws2 + j + h));
            for (int q = 0; q < 4; ++q) {
                Store(pr + j + q * h, r[q]);
                Store(pi + j + q * h, m[q]);
            }
        }
    }
}

// The last stage, whose butterflies span the whole transform, with the post-twiddle of both outputs.
void LastStage(double* re, double* im, int n, int s, const Twiddles& w)
{
    const int half = n / 2;
    const double* wc = gTables.fftCos[s];
    const double* ws = gTables.fftSin[s];
    for (int j = 0; j < half; j += 2) {
        Pair lr = Load(re + j), li = Load(im + j);
        Pair hr = Load(re + j + half), hi = Load(im + j + half);
        Butterfly(lr, li, hr, hi, Load(wc + j), Load(ws + j));
        const Pair lc = Load(w.cos + j), ls = Load(w.sin + j);
        const Pair hc = Load(w.cos + j + half), hs = Load(w.sin + j + half);
        Store(re + j, lr * lc - li * ls);
        Store(im + j, li * lc + lr * ls);
        Store(re + j + half, hr * hc - hi * hs);
        Store(im + j + half, hi * hc + hr * hs);
    }
}

} // namespace

void TwiddledFft(const double* x, int realFirst, int imagFirst, int step, int log2n, double* yr, double* yi)
{
    const DynamicTables& t = gTables;
    const Twiddles w =
        log2n == 7 ? Twiddles{t.longCos, t.longSin, t.rev7} : Twiddles{t.shortCos, t.shortSin, t.rev6};
    const int n = 1 << log2n;
    FirstStages(x, realFirst, imagFirst, step, n, w, yr, yi);
    int s = 2;
    for (; s + 1 < log2n - 1; s += 2)
        StagePair(yr, yi, n, s);
    if (s < log2n - 1)
        Stage(yr, yi, n, s);
    LastStage(yr, yi, n, log2n - 1, w);
}

} // namespace aurivox
