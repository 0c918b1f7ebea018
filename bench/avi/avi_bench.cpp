// CEncAVI2 to MJPG against the ffmpeg CLI on the same decoded frames and audio.
#include "TextConv.h"
#include "avi/EncAVI2.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr int kQuality = 90;         // the writer's quality: quantiser 2 + (100 - 90) x 29 / 100 = 4
constexpr const char* kQScale = "4"; // the same quantiser for ffmpeg
// Rows of a 24-bit DIB are padded to a multiple of 4 bytes. Here 720 x 3 = 2160 is already a
// multiple of 4, so the stride equals the packed row.
constexpr int kStride = (kWidth * 3 + 3) & ~3;

// main replaces this with argv[1] when one is given.
std::string g_fixtures = VISTREL_DEFAULT_FIXTURES;

// Load builds this once, and both benchmarks share it.
struct Material {
    std::string dir;
    std::string framesPath; // top-down bgr24, as ffmpeg reads raw video
    std::string audioPath;  // s16le stereo 48 kHz
    int frames = 0;
    std::vector<BYTE> bottomUp; // the same frames as DIBs
    std::vector<BYTE> audio;
};

// Any nonzero status from the shell throws, including a failure to start ffmpeg.
void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

// A file that cannot be opened yields an empty vector rather than an error.
std::vector<BYTE> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const Material& Load()
{
    // A function-local static, so the lambda runs only on the first call. If it throws, the next
    // call tries again.
    static const Material m = [] {
        Material m;
        char dir[] = "/tmp/vistrel-bench-avi-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so dir then holds the created path.
        if (!mkdtemp(dir))
            throw std::runtime_error("no temporary folder");
        m.dir = dir;
        const std::string source = g_fixtures + "/dvd/whole.vob";
        m.framesPath = m.dir + "/frames.bgr";
        m.audioPath = m.dir + "/audio.pcm";
        Run("ffmpeg -v error -nostdin -y -i '" + source + "' -map 0:v:0 -f rawvideo -pix_fmt bgr24 '" +
            m.framesPath + "'");
        Run("ffmpeg -v error -nostdin -y -i '" + source + "' -map 0:a:0 -ac 2 -ar 48000 -f s16le '" +
            m.audioPath + "'");
        const std::vector<BYTE> topDown = ReadAll(m.framesPath);
        // Each frame is 720 x 3 x 480 = 1,036,800 bytes. The integer division drops any trailing
        // partial frame.
        m.frames = static_cast<int>(topDown.size() / (kWidth * 3 * kHeight));
        m.bottomUp.assign(static_cast<std::size_t>(m.frames) * kStride * kHeight, 0);
        // Row y of each top-down frame goes to row 479 - y, because a DIB with positive height
        // stores its bottom row first.
        for (int f = 0; f < m.frames; ++f)
            for (int y = 0; y < kHeight; ++y)
                std::copy_n(
                    &topDown[(static_cast<std::size_t>(f) * kHeight + y) * kWidth * 3], kWidth * 3,
                    &m.bottomUp[(static_cast<std::size_t>(f) * kHeight + (kHeight - 1 - y)) * kStride]);
        m.audio = ReadAll(m.audioPath);
        return m;
    }();
    return m;
}

void BM_EncAVI2_Mjpg(benchmark::State& state)
{
    const Material& m = Load();
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = kWidth;
    bi.biHeight = kHeight;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    // 2160 x 480 = 1,036,800 bytes per DIB frame.
    bi.biSizeImage = kStride * kHeight;
    const std::wstring out = ToWide(m.dir + "/vistrel.avi");
    for (auto _ : state) {
        // A new writer is made each iteration, so every timed pass includes opening and closing
        // the file.
        CEncAVI2 avi;
        avi.GetSetting().m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
        avi.GetSetting().m_nQuality = kQuality;
        avi.GetSetting().ClearAudioFormat();
        if (avi.Open(out.c_str(), &bi, 299700) != 0)
            state.SkipWithError("open failed");
        avi.SetAudioInput(48000, 16, 2);
        if (avi.CreateAudioStream() != 0)
            state.SkipWithError("audio stream failed");
        std::size_t audioAt = 0;
        for (int f = 0; f < m.frames; ++f) {
            // The audio that belongs to this frame, as the engine hands it over between pictures.
            const std::size_t audioEnd =
                std::min(m.audio.size(), static_cast<std::size_t>((f + 1) * 1001.0 / 30000 * 48000) * 4);
            if (audioEnd > audioAt)
                avi.WriteAudio(&m.audio[audioAt], static_cast<int>(audioEnd - audioAt));
            // Once audioEnd is clamped to the audio size, audioAt stays there and no more audio is
            // written.
            audioAt = std::max(audioAt, audioEnd);
            avi.WriteFrame(&m.bottomUp[static_cast<std::size_t>(f) * kStride * kHeight]);
        }
        avi.Close();
    }
    // Frames times iterations over real time, which gives frames per second.
    state.counters["fps"] = benchmark::Counter(m.frames, benchmark::Counter::kIsIterationInvariantRate);
    // The size of the file from the last iteration.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(m.dir + "/vistrel.avi")) / 1e6;
}

void BM_Ffmpeg_Mjpg(benchmark::State& state)
{
    const Material& m = Load();
    const std::string command =
        "ffmpeg -v error -nostdin -y -f rawvideo -pix_fmt bgr24 -s " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " -framerate 30000/1001 -i '" + m.framesPath +
        "' -f s16le -ar 48000 -ac 2 -i '" + m.audioPath + "' -c:v mjpeg -pix_fmt yuvj420p -q:v " + kQScale +
        " -c:a pcm_s16le '" + m.dir + "/ffmpeg.avi'";
    // Each iteration launches a whole ffmpeg process, so its startup is counted in the time.
    for (auto _ : state)
        Run(command);
    state.counters["fps"] = benchmark::Counter(m.frames, benchmark::Counter::kIsIterationInvariantRate);
    // Equal sizes at the same quantiser show the two encode at the same quality.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(m.dir + "/ffmpeg.avi")) / 1e6;
}

// Real time is used because the ffmpeg benchmark's work runs in a child process, whose CPU time
// this process does not count. Both benchmarks use the same fixed five iterations.
BENCHMARK(BM_EncAVI2_Mjpg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Ffmpeg_Mjpg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize strips the flags it recognises, so a remaining first argument is taken as the
    // fixtures folder.
    if (argc > 1)
        g_fixtures = argv[1];
    // The writer keeps its settings in the user's store; the benchmark uses a private one.
    const std::string config = std::filesystem::temp_directory_path().string() + "/vistrel-bench-avi-config";
    std::filesystem::create_directories(config);
    // The third argument, 1, overwrites any existing value.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    benchmark::RunSpecifiedBenchmarks();
    // Removes the temporary folder holding the extracted frames, the audio and both AVI files.
    std::filesystem::remove_all(Load().dir);
    std::filesystem::remove_all(config);
    benchmark::Shutdown();
    return 0;
}
