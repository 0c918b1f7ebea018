// The complex core of the inverse transforms: pre-twiddle, inverse FFT of N = 64 or 128 points and
// post-twiddle, with the twiddles and stage roots built once in the tables.
#pragma once

namespace aurivox
{

// Input point k is real[k] + j imag[k] with real[k] = x[realFirst - step k] and
// imag[k] = x[imagFirst + step k]. With w[k] the transform's twiddle (-exp(j 2pi (8k + 1) / 32N)),
// the result is y[n] = w[n] sum_k w[k] z[k] exp(j 2pi nk / N), in yr/yi; log2n is 6 or 7.
void TwiddledFft(const double* x, int realFirst, int imagFirst, int step, int log2n, double* yr, double* yi);

} // namespace aurivox
