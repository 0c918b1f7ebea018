// Helpers for the decoder component's suites: fixture paths, opening sources, runs that record
// every event, and ffmpeg (the reference nobody here wrote) as a reader of the same data.
#pragma once

#include "pictrix.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

std::string Fixture(const std::string& relative);

// ClearFiles, OpenList, the AddFiles, OpenList, Prepare. The first nonzero AddFile result wins,
// else the result of Prepare.
int OpenSource(const std::vector<std::string>& paths);

struct Picture {
    std::uint64_t pos = 0;
    unsigned seconds = 0;
    PictrixBitmapHeader header{};
    std::uint32_t checksum = 0;
    std::vector<std::uint8_t> bits; // only when asked for
};

struct RunOptions {
    int maxPictures = -1; // end the run after this many pictures (-1: run to the end)
    bool keepBits = false;
    int throwOnEvent = 0; // throw EventError from the first event of this type
};

struct EventError {
    int event;
};

struct RunLog {
    std::vector<int> events;
    std::vector<Picture> pictures;
    std::vector<std::int16_t> pcm; // silence included as zeros
    std::int64_t pcmFrames = 0;
    std::int64_t silenceFrames = 0;
    int sampleRate = 0;
    bool audioOnly = false;
    std::vector<std::uint64_t> positions; // position after each step (audio-only runs)
    int endRun = 0;                       // EndRun's result
    int Count(int event) const;
};

// One run the way the engine drives it: SetCallback, DecodeNext/IsAudioOnly/EndStep, EndRun.
// Exceptions other than the harness's own end of run leave it.
RunLog DecodeRun(const RunOptions& options = {});

std::uint32_t Checksum(const std::uint8_t* data, std::size_t n);
std::uint64_t StatusPosition();

// Reads pictures that ffmpeg decodes to top-down BGR24 (one picture per call).
class FfmpegPictures
{
  public:
    FfmpegPictures(const std::string& file, int width, int height, const std::string& extra = "");
    ~FfmpegPictures();
    bool Next(std::vector<std::uint8_t>& picture);

  private:
    std::FILE* m_pipe = nullptr;
    std::size_t m_bytes;
};

// Largest per-channel difference between a bottom-up DIB and a top-down BGR24 picture.
int MaxDifference(const Picture& dib, const std::vector<std::uint8_t>& topDown);

// Runs a shell command; true when it exits with 0.
bool Shell(const std::string& command);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// A temporary folder removed with the object.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// ffprobe's pictures in display order: picture type and the position of the packet that carried it.
struct ProbedPicture {
    char type;
    std::int64_t pos;
};
std::vector<ProbedPicture> ProbePictures(const std::string& file);

// Small sources made with ffmpeg for what the shared fixtures lack: "gap" (352x240 25 fps, 3 s, MPEG
// audio 700 Hz that starts 1 s after the video), "dts" (352x240, 2 s, DTS stereo) and "bt709" (64x48,
// 5 pictures, MPEG audio, colour description BT.709). Empty on failure.
std::string MakeSource(const TempDir& dir, const std::string& kind);
// Copy of a file with bytes [from, to) replaced by noise, or the file cut at `to` when noise is false.
std::string DamagedCopy(const TempDir& dir, const std::string& file, std::size_t from, std::size_t to,
                        bool noise);
// Frequency of a stereo 16-bit signal's left channel from its zero crossings, over [begin, end) frames.
double ToneFrequency(const std::vector<std::int16_t>& pcm, std::size_t begin, std::size_t end, int rate);
