#include "Demuxer.h"

#include "Container.h"
#include "pictrix.h"

#include <algorithm>

namespace
{
constexpr int kIoBufferBytes = 64 * 1024;
constexpr std::size_t kMaxTracks = 8;
constexpr std::size_t kMaxSubtitles = 32;

bool IsMpegVideo(const AVStream* st)
{
    const AVCodecParameters* par = st->codecpar;
    return par->codec_type == AVMEDIA_TYPE_VIDEO &&
           (par->codec_id == AV_CODEC_ID_MPEG2VIDEO || par->codec_id == AV_CODEC_ID_MPEG1VIDEO) &&
           par->width > 0;
}
} // namespace

Demuxer::~Demuxer()
{
    Close();
}

int Demuxer::ReadPacket(void* opaque, std::uint8_t* buf, int size)
{
    auto* self = static_cast<Demuxer*>(opaque);
    const long got = self->m_stream->Read(self->m_cursor, buf, size);
    if (got < 0)
        return AVERROR(EIO);
    if (got == 0)
        return AVERROR_EOF;
    self->m_cursor += static_cast<std::uint64_t>(got);
    return static_cast<int>(got);
}

std::int64_t Demuxer::SeekStream(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<Demuxer*>(opaque);
    const auto length = static_cast<std::int64_t>(self->m_stream->Length());
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return length;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(self->m_cursor) + offset;
        break;
    case SEEK_END:
        target = length + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    self->m_cursor = static_cast<std::uint64_t>(target);
    return target;
}

int Demuxer::Open(const JoinedStream& stream, int programme)
{
    Close();
    m_stream = &stream;
    std::vector<std::uint8_t> head(kContainerProbeBytes);
    const long got = stream.Read(0, head.data(), static_cast<long>(head.size()));
    const AVInputFormat* container =
        ContainerFormat(head.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    m_cursor = 0;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    m_io = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &SeekStream)
                  : nullptr;
    if (!m_io) {
        av_free(buffer);
        return PICTRIX_ERR_READ;
    }
    m_fmt = avformat_alloc_context();
    if (!m_fmt) {
        Close();
        return PICTRIX_ERR_READ;
    }
    m_fmt->pb = m_io;
    m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    // MPEG containers only: probing random data could pick some other one.
    if (avformat_open_input(&m_fmt, nullptr, container, nullptr) < 0) {
        m_fmt = nullptr; // freed by avformat_open_input
        Close();
        return PICTRIX_ERR_NOT_MPEG;
    }
    if (avformat_find_stream_info(m_fmt, nullptr) < 0 || m_fmt->nb_streams == 0) {
        Close();
        return PICTRIX_ERR_NOT_MPEG;
    }
    FindProgrammes();
    for (int i = 0; i < ProgrammeCount(); ++i)
        if (ProgrammeNumber(i) == programme)
            m_programme = i;
    m_video = FindVideo();
    if (!m_video) {
        Close();
        return PICTRIX_ERR_NO_VIDEO;
    }
    FindTracks();
    FindSubtitles();
    ReadUsedStreams();
    return PICTRIX_OK;
}

void Demuxer::ReadUsedStreams()
{
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream* st = m_fmt->streams[i];
        const bool used = st == m_video || st == Subtitle() ||
                          std::find(m_tracks.begin(), m_tracks.end(), st) != m_tracks.end();
        st->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

void Demuxer::ReadOnly(int index)
{
    if (!m_fmt)
        return;
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
        m_fmt->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

void Demuxer::FindProgrammes()
{
    m_programmes.clear();
    m_programme = 0;
    for (unsigned p = 0; p < m_fmt->nb_programs; ++p) {
        const AVProgram* program = m_fmt->programs[p];
        for (unsigned i = 0; i < program->nb_stream_indexes; ++i) {
            if (IsMpegVideo(m_fmt->streams[program->stream_index[i]])) {
                m_programmes.push_back(program);
                break;
            }
        }
    }
}

int Demuxer::ProgrammeNumber(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_programmes.size())
        return 0;
    return m_programmes[static_cast<std::size_t>(index)]->id;
}

bool Demuxer::InProgramme(const AVStream* st) const
{
    if (m_programmes.empty())
        return true;
    const AVProgram* program = m_programmes[static_cast<std::size_t>(m_programme)];
    const unsigned* first = program->stream_index;
    const unsigned* last = first + program->nb_stream_indexes;
    return std::find(first, last, static_cast<unsigned>(st->index)) != last;
}

// The programme's first MPEG video stream that has a size.
AVStream* Demuxer::FindVideo() const
{
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i)
        if (InProgramme(m_fmt->streams[i]) && IsMpegVideo(m_fmt->streams[i]))
            return m_fmt->streams[i];
    return nullptr;
}

void Demuxer::FindTracks()
{
    m_tracks.clear();
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream* st = m_fmt->streams[i];
        if (InProgramme(st) && st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
            st->codecpar->codec_id != AV_CODEC_ID_NONE)
            m_tracks.push_back(st);
    }
    std::stable_sort(m_tracks.begin(), m_tracks.end(),
                     [](const AVStream* a, const AVStream* b) { return a->id < b->id; });
    if (m_tracks.size() > kMaxTracks)
        m_tracks.resize(kMaxTracks);
}

void Demuxer::FindSubtitles()
{
    m_subtitles.clear();
    for (unsigned i = 0; i < m_fmt->nb_streams; ++i) {
        AVStream* st = m_fmt->streams[i];
        if (InProgramme(st) && st->codecpar->codec_id == AV_CODEC_ID_DVD_SUBTITLE)
            m_subtitles.push_back(st);
    }
    std::stable_sort(m_subtitles.begin(), m_subtitles.end(),
                     [](const AVStream* a, const AVStream* b) { return a->id < b->id; });
    if (m_subtitles.size() > kMaxSubtitles)
        m_subtitles.resize(kMaxSubtitles);
}

void Demuxer::ChooseSubtitle(int subtitle)
{
    m_subtitle = subtitle;
}

AVStream* Demuxer::Subtitle() const
{
    if (m_subtitle < 0 || static_cast<std::size_t>(m_subtitle) >= m_subtitles.size())
        return nullptr;
    return m_subtitles[static_cast<std::size_t>(m_subtitle)];
}

void Demuxer::Close()
{
    if (m_fmt)
        avformat_close_input(&m_fmt);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_video = nullptr;
    m_tracks.clear();
    m_subtitles.clear();
    m_programmes.clear();
    m_programme = 0;
}

bool Demuxer::Read(AVPacket* pkt)
{
    av_packet_unref(pkt);
    if (!m_fmt || av_read_frame(m_fmt, pkt) < 0)
        return false;
    if (m_video && pkt->stream_index == m_video->index) {
        // A picture that starts inside the PES packet of the one before has no position of its
        // own: it gets that packet's.
        if (pkt->pos < 0)
            pkt->pos = m_lastVideoPos;
        m_lastVideoPos = pkt->pos;
    }
    return true;
}

bool Demuxer::SeekBytes(std::uint64_t pos)
{
    if (!m_fmt)
        return false;
    const auto target = static_cast<std::int64_t>(pos);
    m_lastVideoPos = -1;
    ReadUsedStreams();
    return avformat_seek_file(m_fmt, -1, target, target, target, AVSEEK_FLAG_BYTE) >= 0;
}

AVStream* Demuxer::Track(int track) const
{
    if (track < 0 || static_cast<std::size_t>(track) >= m_tracks.size())
        return nullptr;
    return m_tracks[static_cast<std::size_t>(track)];
}

int Demuxer::TrackIndex(int track) const
{
    const AVStream* st = Track(track);
    return st ? st->index : -1;
}

std::int64_t Demuxer::VideoStart() const
{
    if (!m_video || m_video->start_time == AV_NOPTS_VALUE)
        return 0;
    return m_video->start_time;
}
