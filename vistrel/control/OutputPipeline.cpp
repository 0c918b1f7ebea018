#include "OutputPipeline.h"

#include "WideFile.h"

#include <algorithm>
#include <cstring>

namespace
{

// Frames and audio blocks that may wait for the AVI, WMV or MP4 writer: enough to ride over a slow
// picture; their bytes are bounded apart.
constexpr std::size_t kWriterQueue = 8;

} // namespace

OutputPipeline::OutputPipeline() : m_images(m_gate), m_avi(m_gate), m_wmv(m_gate), m_mp4(m_gate) {}

OutputPipeline::~OutputPipeline()
{
    Stop();
}

void OutputPipeline::Start(int threads, std::size_t queueBytes)
{
    Stop();
    if (threads <= 1)
        return;
    m_kept->SetBound(queueBytes);
    m_images.Start(threads, static_cast<std::size_t>(threads));
    m_avi.Start(1, kWriterQueue);
    m_wmv.Start(1, kWriterQueue);
    m_mp4.Start(1, kWriterQueue);
}

void OutputPipeline::Stop()
{
    m_images.Stop();
    m_avi.Stop();
    m_wmv.Stop();
    m_mp4.Stop();
    m_kept->FreeSpares();
    m_gate.Reset();
}

std::vector<std::shared_ptr<const BYTE>> OutputPipeline::Keep(std::initializer_list<Span> spans)
{
    std::vector<std::shared_ptr<const BYTE>> kept;
    kept.reserve(spans.size());
    if (!m_images.Threaded()) {
        for (const Span& span : spans)
            kept.emplace_back(std::shared_ptr<const BYTE>(), span.bits);
        return kept;
    }
    std::size_t total = 0;
    for (const Span& span : spans)
        total += span.bytes;
    BYTE* block = m_kept->Take(total);
    const std::shared_ptr<const BYTE> owner(
        block, [buffers = m_kept, total](const BYTE* b) { buffers->Give(const_cast<BYTE*>(b), total); });
    BYTE* at = block;
    for (const Span& span : spans) {
        if (span.bytes > 0)
            std::memcpy(at, span.bits, span.bytes);
        kept.emplace_back(owner, at);
        at += span.bytes;
    }
    return kept;
}

void OutputPipeline::RecordImage(int picture, ImageSequenceType type, const std::wstring& name)
{
    std::lock_guard lock(m_recordsMutex);
    m_records.push_back({picture, type, name});
}

void OutputPipeline::Drain()
{
    m_images.Drain();
    m_avi.Drain();
    m_wmv.Drain();
    m_mp4.Drain();
}

void OutputPipeline::Discard()
{
    // The video writers' queues go first: a frame whose compression is dropped then has no write
    // waiting for it, and no sound is written after the last frame.
    m_avi.Discard();
    m_wmv.Discard();
    m_mp4.Discard();
    m_images.Discard();
}

int OutputPipeline::Settle(ImageFilesByType& written)
{
    Drain();
    std::uint64_t errorKey = 0;
    const int error = m_gate.Take(&errorKey);
    std::vector<ImageRecord> records;
    {
        std::lock_guard lock(m_recordsMutex);
        records.swap(m_records);
    }
    std::stable_sort(records.begin(), records.end(), [](const ImageRecord& a, const ImageRecord& b) {
        return a.picture != b.picture ? a.picture < b.picture : a.type < b.type;
    });
    for (const ImageRecord& record : records) {
        if (error != 0 && Key(record.picture, kImages) > errorKey) {
            RemoveUnfinishedFile(record.name.c_str());
            continue;
        }
        ImageFilesWritten& files = written[static_cast<std::size_t>(record.type)];
        if (files.count++ == 0)
            files.first = record.name;
        files.last = record.name;
        files.names.push_back(record.name);
    }
    return error;
}
