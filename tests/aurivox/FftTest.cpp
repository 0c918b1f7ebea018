// The twiddled FFT at the core of the inverse transforms against its defining sum, evaluated directly
// with twiddles computed here.
#include "Fft.h"
#include "Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

namespace
{

// y[n] = w[n] sum_k w[k] z[k] e^(j 2pi nk / N), w[k] = -e^(j 2pi (8k + 1) / 32N),
// z[k] = x[realFirst - step k] + j x[imagFirst + step k].
void DirectTwiddledDft(const double* x, int realFirst, int imagFirst, int step, int n, double* yr, double* yi)
{
    const auto w = [n](int k) { return -std::polar(1.0, 2 * M_PI * (8 * k + 1) / (32.0 * n)); };
    for (int m = 0; m < n; ++m) {
        std::complex<double> sum = 0;
        for (int k = 0; k < n; ++k) {
            const std::complex<double> z(x[realFirst - step * k], x[imagFirst + step * k]);
            sum += w(k) * z * std::polar(1.0, 2 * M_PI * m * k / n);
        }
        const std::complex<double> y = w(m) * sum;
        yr[m] = y.real();
        yi[m] = y.imag();
    }
}

struct FftCase {
    const char* name;
    int realFirst, imagFirst, step, log2n;
};

void PrintTo(const FftCase& c, std::ostream* os)
{
    *os << c.name;
}

class TwiddledFft : public ::testing::TestWithParam<FftCase>
{
  protected:
    void SetUp() override { aurivox::BuildTables(); }

    void ExpectDirect(const double* x) const
    {
        const FftCase& c = GetParam();
        const int n = 1 << c.log2n;
        double fastR[128], fastI[128], directR[128], directI[128];
        aurivox::TwiddledFft(x, c.realFirst, c.imagFirst, c.step, c.log2n, fastR, fastI);
        DirectTwiddledDft(x, c.realFirst, c.imagFirst, c.step, n, directR, directI);
        for (int m = 0; m < n; ++m) {
            ASSERT_NEAR(fastR[m], directR[m], 1e-12) << "real " << m;
            ASSERT_NEAR(fastI[m], directI[m], 1e-12) << "imaginary " << m;
        }
    }
};

TEST_P(TwiddledFft, MatchesTheDirectSumOnRandomInput)
{
    std::mt19937 rng(static_cast<unsigned>(GetParam().realFirst + GetParam().step));
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int round = 0; round < 5; ++round) {
        double x[256];
        for (double& v : x)
            v = value(rng);
        ExpectDirect(x);
    }
}

TEST_P(TwiddledFft, MatchesTheDirectSumForEveryImpulse)
{
    // Each input point alone reaches every output through its own path of butterflies.
    const FftCase& c = GetParam();
    for (int k = 0; k < (1 << c.log2n); ++k) {
        for (int part = 0; part < 2; ++part) {
            double x[256] = {};
            x[part == 0 ? c.realFirst - c.step * k : c.imagFirst + c.step * k] = 1.0;
            ExpectDirect(x);
            ASSERT_FALSE(HasFatalFailure()) << "point " << k << (part == 0 ? " real" : " imaginary");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transforms, TwiddledFft,
                         ::testing::Values(FftCase{"Long", 255, 0, 2, 7}, FftCase{"ShortFirst", 254, 0, 4, 6},
                                           FftCase{"ShortSecond", 255, 1, 4, 6}),
                         [](const auto& info) { return info.param.name; });

} // namespace
