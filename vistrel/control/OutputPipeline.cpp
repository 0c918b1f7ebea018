#include "OutputPipeline.h"

#include "WideFile.h"

#include <algorithm>

namespace
{

// Frames and audio blocks that may wait for the AVI, WMV or MP4 writer: enough to ride over a slow
// picture, few enough to keep memory close to the serial engine's.
constexpr std::size_t kWriterQueue = 8;
constexpr std::size_t kSpareBuffers = 16;

} // namespace

OutputPipeline::OutputPipeline() : m_images(m_gate), m_avi(m_gate), m_wmv(m_gate), m_mp4(m_gate) {}

OutputPipeline::~OutputPipeline()
{
    Stop();
}

void OutputPipeline::Start(int threads)
{
    Stop();
    if (threads <= 1)
        return;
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
    m_gate.Reset();
}

std::shared_ptr<const BYTE> OutputPipeline::Keep(const BYTE* bits, std::size_t bytes) const
{
    if (!m_images.Threaded())
        return std::shared_ptr<const BYTE>(std::shared_ptr<const BYTE>(), bits);
    std::vector<BYTE>* buffer = m_spare->Take();
    buffer->assign(bits, bits + bytes);
    return std::shared_ptr<const BYTE>(buffer->data(),
                                       [spare = m_spare, buffer](const BYTE*) { spare->Give(buffer); });
}

std::vector<BYTE>* OutputPipeline::SpareBuffers::Take()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_buffers.empty()) {
            std::vector<BYTE>* buffer = m_buffers.back();
            m_buffers.pop_back();
            return buffer;
        }
    }
    return new std::vector<BYTE>();
}

void OutputPipeline::SpareBuffers::Give(std::vector<BYTE>* buffer)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_buffers.size() < kSpareBuffers) {
            m_buffers.push_back(buffer);
            return;
        }
    }
    delete buffer;
}

OutputPipeline::SpareBuffers::~SpareBuffers()
{
    for (std::vector<BYTE>* buffer : m_buffers)
        delete buffer;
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
    }
    return error;
}
