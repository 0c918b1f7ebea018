#include "Compare.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <stdexcept>

double Psnr(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
        sum += d * d;
    }
    if (sum == 0)
        return 99;
    return std::min(99.0, 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.rgb.size()) / sum));
}

PictureFigures ComparePictures(const std::vector<Picture>& out, const std::vector<Picture>& reference,
                               const std::vector<std::size_t>& expected)
{
    PictureFigures f;
    f.count = out.size();
    for (std::size_t i = 0; i < out.size() && i < expected.size(); ++i) {
        const std::size_t r = expected[i];
        if (r >= reference.size())
            continue;
        const double own = Psnr(out[i], reference[r]);
        if (own < f.worstPsnr) {
            f.worstPsnr = own;
            f.worstIndex = static_cast<int>(i);
        }
        for (std::size_t k = 0; k < out[i].rgb.size() && out[i].rgb.size() == reference[r].rgb.size(); ++k)
            f.maxDifference = std::max(f.maxDifference, std::abs(out[i].rgb[k] - reference[r].rgb[k]));
        for (const std::size_t n : {r - 1, r + 1}) {
            if (r == 0 && n == r - 1)
                continue;
            if (n < reference.size() && own < 99 && Psnr(out[i], reference[n]) >= own &&
                f.neighbourBetter < 0)
                f.neighbourBetter = static_cast<int>(i);
        }
    }
    return f;
}

namespace
{

float MonoAt(const Sound& s, long i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= s.Frames())
        return 0.0f;
    return s.samples[2 * static_cast<std::size_t>(i)] + s.samples[2 * static_cast<std::size_t>(i) + 1];
}

// The first frame of s that is not silent.
long SoundStart(const Sound& s)
{
    long start = 0;
    while (static_cast<std::size_t>(start) < s.Frames() && std::abs(MonoAt(s, start)) < 0.01f)
        ++start;
    return start;
}

// The lag (output later by that many frames) that best lines up the two, from a window of the
// reference that starts where its sound does. libavutil's FFT is fast up to 2^17 points.
long FindLag(const Sound& out, const Sound& ref, long maxLag)
{
    constexpr int kPoints = 1 << 17;
    const long window = kPoints / 2 - 2 * maxLag;
    const long start = SoundStart(ref);
    AVTXContext* tx = nullptr;
    av_tx_fn fft = nullptr;
    AVTXContext* itx = nullptr;
    av_tx_fn ifft = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&tx, &fft, AV_TX_FLOAT_FFT, 0, kPoints, &scale, 0) < 0 ||
        av_tx_init(&itx, &ifft, AV_TX_FLOAT_FFT, 1, kPoints, &scale, 0) < 0)
        throw std::runtime_error("no FFT");
    using C = std::complex<float>;
    // The transforms want their buffers aligned as av_malloc aligns them.
    struct Buffer {
        C* data = static_cast<C*>(av_mallocz(sizeof(C) * kPoints));
        ~Buffer() { av_free(data); }
        C& operator[](std::size_t i) { return data[i]; }
    };
    Buffer a, b, fa, fb, corr;
    for (long i = 0; i < window + 2 * maxLag; ++i)
        a[static_cast<std::size_t>(i)] = MonoAt(out, start - maxLag + i);
    for (long i = 0; i < window; ++i)
        b[static_cast<std::size_t>(i)] = MonoAt(ref, start + i);
    fft(tx, fa.data, a.data, sizeof(C));
    fft(tx, fb.data, b.data, sizeof(C));
    for (std::size_t i = 0; i < kPoints; ++i)
        fa[i] *= std::conj(fb[i]);
    ifft(itx, corr.data, fa.data, sizeof(C));
    av_tx_uninit(&tx);
    av_tx_uninit(&itx);
    // corr[k] sums out[start - maxLag + k + i] * ref[start + i]: the lag is k - maxLag.
    std::size_t best = 0;
    for (std::size_t k = 1; k <= static_cast<std::size_t>(2 * maxLag); ++k)
        if (corr[k].real() > corr[best].real())
            best = k;
    return static_cast<long>(best) - maxLag;
}

// Interpolation weights that read a sound at a fraction of a frame past each frame: windowed sinc,
// kTaps each side; fraction 0 reads the frames themselves.
constexpr int kTaps = 16;
using Taps = std::vector<double>;

Taps FractionTaps(double fraction)
{
    Taps taps(2 * kTaps, 0.0);
    if (fraction == 0) {
        taps[kTaps - 1] = 1;
        return taps;
    }
    for (int k = -kTaps + 1; k <= kTaps; ++k) {
        const double x = k - fraction;
        const double px = M_PI * x;
        taps[static_cast<std::size_t>(k + kTaps - 1)] =
            std::sin(px) / px * std::sin(px / kTaps) / (px / kTaps);
    }
    return taps;
}

// Channel ch of s at frame i plus the taps' fraction; silence outside the sound.
double SampleAt(const Sound& s, long i, int ch, const Taps& taps)
{
    double v = 0;
    for (int k = -kTaps + 1; k <= kTaps; ++k) {
        const long j = i + k;
        if (j >= 0 && static_cast<std::size_t>(j) < s.Frames())
            v += taps[static_cast<std::size_t>(k + kTaps - 1)] *
                 s.samples[2 * static_cast<std::size_t>(j) + ch];
    }
    return v;
}

// Squared error of one second of the reference from where its sound starts against the output read
// after its whole lag plus fraction.
double FractionError(const Sound& out, const Sound& ref, long lag, double fraction)
{
    const long start = SoundStart(ref);
    const long end = std::min<long>(static_cast<long>(ref.Frames()), start + ref.rate);
    const Taps taps = FractionTaps(fraction);
    double error = 0;
    for (long i = start; i < end; ++i)
        for (int ch = 0; ch < 2; ++ch) {
            const double d =
                SampleAt(out, i + lag, ch, taps) - ref.samples[2 * static_cast<std::size_t>(i) + ch];
            error += d * d;
        }
    return error;
}

// The fraction of a frame (to a thousandth) by which the output read after its whole lag matches the
// reference best: a writer that resamples from another first sample than the reference leaves such
// a fraction, and its error grows with the pitch. Twentieths first, then thousandths around the best.
double FindFraction(const Sound& out, const Sound& ref, long lag)
{
    double best = 0, bestError = FractionError(out, ref, lag, 0);
    for (const double step : {0.05, 0.001}) {
        const double around = best;
        for (int k = -10; k <= 10; ++k) {
            const double fraction = around + k * step;
            if (k == 0 || std::abs(fraction) > 0.5)
                continue;
            const double error = FractionError(out, ref, lag, fraction);
            if (error < bestError) {
                bestError = error;
                best = fraction;
            }
        }
    }
    return best;
}

} // namespace

SoundFigures CompareSound(const Sound& out, const Sound& ref, double threshold, double maxLagMs,
                          std::size_t edgeBlocks)
{
    if (out.rate != ref.rate || ref.rate <= 0)
        throw std::runtime_error("sound rates differ: " + std::to_string(out.rate) + " and " +
                                 std::to_string(ref.rate));
    SoundFigures f;
    const long lag = FindLag(out, ref, std::lround(maxLagMs * ref.rate / 1000));
    const double fraction = FindFraction(out, ref, lag);
    const Taps taps = FractionTaps(fraction);
    f.lagMs = 1000.0 * (static_cast<double>(lag) + fraction) / ref.rate;
    const std::size_t block = static_cast<std::size_t>(ref.rate / 20);
    const std::size_t total = ref.Frames() / block;
    // Quiet reference blocks are held to the error a block at -26 dBFS may have.
    const double floor = static_cast<double>(block) * 2 * 0.05 * 0.05;
    std::vector<double> snrs;
    for (std::size_t b = edgeBlocks; b + edgeBlocks < total; ++b) {
        double signal = 0, noise = 0;
        for (std::size_t i = b * block; i < (b + 1) * block; ++i) {
            const long o = static_cast<long>(i) + lag;
            for (int ch = 0; ch < 2; ++ch) {
                const double r = ref.samples[2 * i + ch];
                const double v = SampleAt(out, o, ch, taps);
                signal += r * r;
                noise += (v - r) * (v - r);
            }
        }
        const double snr = noise == 0 ? 99 : std::min(99.0, 10 * std::log10(std::max(signal, floor) / noise));
        if (snr < f.worstSnr) {
            f.worstSnr = snr;
            f.worstBlock = b;
        }
        if (snr < threshold)
            ++f.below;
        snrs.push_back(snr);
    }
    f.blocks = snrs.size();
    if (!snrs.empty()) {
        std::nth_element(snrs.begin(), snrs.begin() + static_cast<long>(snrs.size() / 2), snrs.end());
        f.medianSnr = snrs[snrs.size() / 2];
    }
    return f;
}

std::vector<Picture> Scaled(const std::vector<Picture>& pictures, int width, int height)
{
    std::vector<Picture> scaled;
    for (const Picture& p : pictures) {
        SwsContext* sws = sws_getContext(p.width, p.height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_RGB24,
                                         SWS_BICUBIC, nullptr, nullptr, nullptr);
        Picture s;
        s.width = width;
        s.height = height;
        const int pitch = width * 3 + 64;
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(pitch) * height + 64);
        std::vector<std::uint8_t> source(p.rgb.size() + 64);
        std::copy(p.rgb.begin(), p.rgb.end(), source.begin());
        const std::uint8_t* src[4] = {source.data(), nullptr, nullptr, nullptr};
        const int srcPitch[4] = {p.width * 3, 0, 0, 0};
        std::uint8_t* dst[4] = {padded.data(), nullptr, nullptr, nullptr};
        const int dstPitch[4] = {pitch, 0, 0, 0};
        sws_scale(sws, src, srcPitch, 0, p.height, dst, dstPitch);
        sws_freeContext(sws);
        s.rgb.resize(static_cast<std::size_t>(width) * 3 * height);
        for (int y = 0; y < height; ++y)
            std::copy_n(padded.data() + static_cast<std::size_t>(y) * pitch, width * 3,
                        s.rgb.data() + static_cast<std::size_t>(y) * width * 3);
        scaled.push_back(std::move(s));
    }
    return scaled;
}
