// bench_filters [google benchmark flags]
//
// Times luminance, the three deinterlace modes and the resize of one 720x480 RGB24 frame to 640x480
// and 352x240, and libswscale's bilinear scaler on the same frame to the same sizes. Before timing,
// the resize output is checked byte for byte against the reference arithmetic; the run fails if a
// byte differs. The summary gives CPU milliseconds per frame and the ratio ours / swscale.
#include "Dib.h"
#include "FilterReference.h"
#include "IOdataE.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

constexpr int kWidth = 720;
constexpr int kHeight = 480;

// Smooth gradients with a little noise, like a decoded picture rather than white noise.
const std::vector<BYTE>& SourceFrame()
{
    static const std::vector<BYTE> bits = [] {
        std::vector<BYTE> b(static_cast<std::size_t>(Rgb24Stride(kWidth)) * kHeight);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> noise(-8, 8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int v = (x * (c + 1) / 3 + y * (3 - c) / 2) % 256 + noise(rng);
                    b[static_cast<std::size_t>(y) * Rgb24Stride(kWidth) + 3 * x + c] =
                        static_cast<BYTE>(v < 0     ? 0
                                          : v > 255 ? 255
                                                    : v);
                }
        return b;
    }();
    return bits;
}

void BM_Luminance(benchmark::State& state)
{
    CIOdataE chain;
    chain.SetLumiParam(64, 10);
    BITMAPINFOHEADER bih = MakeDibHeader(kWidth, kHeight);
    std::vector<BYTE> out(SourceFrame().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.ApplyLumi(SourceFrame().data(), out.data(), &bih));
}
BENCHMARK(BM_Luminance)->Unit(benchmark::kMillisecond);

void BM_Deinterlace(benchmark::State& state)
{
    CIOdataE chain;
    BITMAPINFOHEADER bih = MakeDibHeader(kWidth, kHeight);
    std::vector<BYTE> out(SourceFrame().size());
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.ApplyInterlace(SourceFrame().data(), out.data(), &bih, mode));
}
BENCHMARK(BM_Deinterlace)->ArgName("mode")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    CIOdataE chain;
    chain.SetClipRect({0, 0, kWidth, kHeight});
    const BITMAPINFOHEADER in = MakeDibHeader(kWidth, kHeight);
    const BITMAPINFOHEADER out = MakeDibHeader(n, m);
    std::vector<BYTE> dst(out.biSizeImage);
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.ApplyResize(SourceFrame().data(), dst.data(), &in, &out));
}
BENCHMARK(BM_Resize)->Args({640, 480})->Args({352, 240})->Unit(benchmark::kMillisecond);

void BM_SwscaleBilinear(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0)), m = static_cast<int>(state.range(1));
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGR24, n, m, AV_PIX_FMT_BGR24, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!sws) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    std::vector<BYTE> dst(static_cast<std::size_t>(Rgb24Stride(n)) * m);
    const uint8_t* const srcPlanes[1] = {SourceFrame().data()};
    const int srcStrides[1] = {Rgb24Stride(kWidth)};
    uint8_t* const dstPlanes[1] = {dst.data()};
    const int dstStrides[1] = {Rgb24Stride(n)};
    for (auto _ : state)
        benchmark::DoNotOptimize(sws_scale(sws, srcPlanes, srcStrides, 0, kHeight, dstPlanes, dstStrides));
    sws_freeContext(sws);
}
BENCHMARK(BM_SwscaleBilinear)->Args({640, 480})->Args({352, 240})->Unit(benchmark::kMillisecond);

// The optimised resize must give exactly the reference's bytes on the benchmark frame.
bool ResizeMatchesReference(int n, int m)
{
    CIOdataE chain;
    chain.SetClipRect({0, 0, kWidth, kHeight});
    const BITMAPINFOHEADER in = MakeDibHeader(kWidth, kHeight);
    const BITMAPINFOHEADER out = MakeDibHeader(n, m);
    std::vector<BYTE> dst(out.biSizeImage, 0);
    if (!chain.ApplyResize(SourceFrame().data(), dst.data(), &in, &out))
        return false;
    const reference::Frame src{kWidth, kHeight, Rgb24Stride(kWidth), 3, SourceFrame()};
    const reference::Frame zero{n, m, Rgb24Stride(n), 3, std::vector<BYTE>(out.biSizeImage, 0)};
    return reference::ResizeRgb24(src, zero, {0, 0, kWidth, kHeight}).bits == dst;
}

// Shows the usual table and keeps CPU time per frame by benchmark name for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
  public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                msPerFrame[run.benchmark_name()] = run.cpu_accumulated_time * 1000.0 / run.iterations;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> msPerFrame;
};

} // namespace

int main(int argc, char** argv)
{
    bool same = true;
    for (auto [n, m] : {std::pair{640, 480}, {352, 240}}) {
        const bool ok = ResizeMatchesReference(n, m);
        std::printf("resize to %dx%d matches the reference byte for byte: %s\n", n, m, ok ? "yes" : "NO");
        same = same && ok;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-10s %14s %14s %8s\n", "resize to", "ours ms/frame", "swscale ms", "ratio");
    for (const char* size : {"640/480", "352/240"}) {
        const auto ours = reporter.msPerFrame.find(std::string("BM_Resize/") + size);
        const auto peer = reporter.msPerFrame.find(std::string("BM_SwscaleBilinear/") + size);
        if (ours == reporter.msPerFrame.end() || peer == reporter.msPerFrame.end())
            continue;
        std::printf("%-10s %14.3f %14.3f %8.2f\n", size, ours->second, peer->second,
                    ours->second / peer->second);
    }
    return same ? 0 : 1;
}
