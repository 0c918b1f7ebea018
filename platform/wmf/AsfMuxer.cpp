#include "AsfMuxer.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace wmf
{

AsfMuxer::~AsfMuxer()
{
    Abandon();
}

void AsfMuxer::Abandon()
{
    if (!m_context)
        return;
    avio_closep(&m_context->pb);
    avformat_free_context(m_context);
    m_context = nullptr;
    m_headerWritten = false;
}

HRESULT AsfMuxer::Open(const std::string& path)
{
    Abandon();
    if (path.empty())
        return NS_E_INVALID_NAME;
    if (avformat_alloc_output_context2(&m_context, nullptr, "asf", nullptr) < 0 || !m_context)
        return E_OUTOFMEMORY;
    // The file protocol is named explicitly so that a name is never taken for a URL.
    if (avio_open(&m_context->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE) < 0) {
        Abandon();
        return NS_E_FILE_OPEN_FAILED;
    }
    return S_OK;
}

HRESULT AsfMuxer::AddStream(const AVCodecContext* encoder, int& index)
{
    if (!m_context || m_headerWritten)
        return E_UNEXPECTED;
    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
        return E_OUTOFMEMORY;
    stream->time_base = encoder->time_base;
    stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
    index = stream->index;
    return S_OK;
}

HRESULT AsfMuxer::WriteHeader()
{
    if (!m_context || m_headerWritten)
        return E_UNEXPECTED;
    if (avformat_write_header(m_context, nullptr) < 0)
        return E_FAIL;
    m_headerWritten = true;
    return S_OK;
}

HRESULT AsfMuxer::Write(AVPacket* packet, int index, AVRational timeBase)
{
    if (!m_headerWritten)
        return E_UNEXPECTED;
    packet->stream_index = index;
    av_packet_rescale_ts(packet, timeBase, m_context->streams[index]->time_base);
    return av_interleaved_write_frame(m_context, packet) < 0 ? E_FAIL : S_OK;
}

HRESULT AsfMuxer::Finish()
{
    if (!m_headerWritten)
        return E_UNEXPECTED;
    HRESULT hr = av_write_trailer(m_context) < 0 ? E_FAIL : S_OK;
    if (avio_closep(&m_context->pb) < 0)
        hr = E_FAIL;
    Abandon();
    return hr;
}

} // namespace wmf
