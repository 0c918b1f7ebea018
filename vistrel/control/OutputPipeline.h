// The writers of an output run on worker threads: image files on a pool, the AVI, WMV and MP4
// writers each on a thread of its own that takes frames and audio in the order they were posted. The
// keys follow the serial engine's order (a picture's image files, its AVI, WMV and MP4 frames, then
// the audio that comes after it), so a failed run leaves the files the serial engine would have left.
// The copies of pictures and sound that wait for the writers are bounded in bytes (KeptBuffers.h).
#pragma once

#include "ImageSequenceName.h"
#include "KeptBuffers.h"
#include "WorkerPool.h"
#include "wintypes.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The image files of one type that a run wrote: how many, the first and the last name, and every
// name in the order of the pictures.
struct ImageFilesWritten {
    int count = 0;
    std::wstring first;
    std::wstring last;
    std::vector<std::wstring> names;
};

using ImageFilesByType = std::array<ImageFilesWritten, 4>;

class OutputPipeline
{
  public:
    enum Stage { kImages, kAviFrame, kWmvFrame, kMp4Frame, kAudio, kStages };
    static std::uint64_t Key(int picture, Stage stage)
    {
        return static_cast<std::uint64_t>(picture) * kStages + stage;
    }

    OutputPipeline();
    ~OutputPipeline();

    struct Span {
        const BYTE* bits;
        std::size_t bytes;
    };

    // threads <= 1: every write runs at once on the engine's thread, as in the serial engine.
    // queueBytes: the bound of the copies that wait for the writers.
    void Start(int threads, std::size_t queueBytes);
    // Ends the run: drains, ends the threads, frees the spare copies and opens the error gate for the
    // next run.
    void Stop();
    // Bytes that stay valid while a posted write needs them: a copy when workers take the writes,
    // which may wait for room. The spans of one call (a picture's planes) are kept as one copy.
    std::vector<std::shared_ptr<const BYTE>> Keep(std::initializer_list<Span> spans);
    std::shared_ptr<const BYTE> Keep(const BYTE* bits, std::size_t bytes) { return Keep({{bits, bytes}})[0]; }

    bool Threaded() const { return m_images.Threaded(); }
    WorkerPool& Images() { return m_images; }
    WorkerPool& Avi() { return m_avi; }
    WorkerPool& Wmv() { return m_wmv; }
    WorkerPool& Mp4() { return m_mp4; }
    // From any thread: an image file of that picture is complete.
    void RecordImage(int picture, ImageSequenceType type, const std::wstring& name);

    bool Failed() const { return m_gate.Failed(); }
    void Drain();
    // A stopped run: the writes that wait are dropped, those begun finish. Image files not begun are
    // never made, and each video file ends at the last picture its writer has.
    void Discard();
    // Drains; adds the image files written since the last call to written, in picture order, and
    // returns the first error by order, once in a run (0 if none or taken already). Image files of
    // pictures after that error are removed: the serial engine stops before it writes them. Until
    // the run stops, nothing ordered after the error is written.
    int Settle(ImageFilesByType& written);

  private:
    struct ImageRecord {
        int picture;
        ImageSequenceType type;
        std::wstring name;
    };

    // Shared with the copies, which may outlive the pipeline.
    std::shared_ptr<KeptBuffers> m_kept = std::make_shared<KeptBuffers>();
    ErrorGate m_gate;
    WorkerPool m_images;
    WorkerPool m_avi;
    WorkerPool m_wmv;
    WorkerPool m_mp4;
    std::mutex m_recordsMutex;
    std::vector<ImageRecord> m_records;
};

// Starts the writers' threads for an output run and stops them on every way out of its scope, so
// that no thread is left writing when the run's writers close or the next run opens them.
class OutputThreads
{
  public:
    OutputThreads(OutputPipeline& outputs, int threads, std::size_t queueBytes) : m_outputs(outputs)
    {
        outputs.Start(threads, queueBytes);
    }
    ~OutputThreads() { m_outputs.Stop(); }
    OutputThreads(const OutputThreads&) = delete;
    OutputThreads& operator=(const OutputThreads&) = delete;

  private:
    OutputPipeline& m_outputs;
};
