#include "Session.h"

#include "StreamText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/defs.h>
#include <libavutil/log.h>
}

namespace
{

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
constexpr std::size_t kMaxHeldPictures = 30;
constexpr std::size_t kRawFileBuffer = 32 * 1024; // a write error still ends the run soon after it
constexpr std::size_t kMaxRawAhead = 64;          // packets of sound stored ahead of an I-frame

int CopyText(const std::string& text, char* buffer)
{
    if (!buffer)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), PICTRIX_TEXT_BYTES - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace

Session::Session()
{
    av_log_set_level(AV_LOG_QUIET); // the library reports through results, never by printing
    m_pkt = av_packet_alloc();
}

Session::~Session()
{
    CloseStream();
    CloseRawFile();
    av_packet_free(&m_pkt);
}

int Session::Initialize(int /*flags*/)
{
    ClearFiles();
    m_callback = nullptr;
    m_track = 0;
    m_audioMode = PICTRIX_MODE_PCM;
    SetAudioOutput(PICTRIX_AUDIO_NONE, nullptr);
    return 0;
}

int Session::SetCallback(PictrixCallback callback)
{
    m_callback = callback;
    return 0;
}

void Session::Raise(int event)
{
    if (!m_silent && m_callback)
        m_callback(event);
}

// ---- Sources ----

int Session::AddFile(const char* path)
{
    struct stat st {
    };
    if (!path || !*path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || ::access(path, R_OK) != 0)
        return 1;
    m_files.emplace_back(path);
    return 0;
}

int Session::ClearFiles()
{
    CloseStream();
    m_files.clear();
    m_openError = PICTRIX_ERR_NO_FILES;
    return 0;
}

const char* Session::GetFileName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_files.size())
        return nullptr;
    return m_files[static_cast<std::size_t>(index)].c_str();
}

void Session::CloseStream()
{
    m_demux.Close();
    m_video.Close();
    m_audio.Close();
    m_audioStreamIndex = -1;
    m_subtitlePath.Close();
    m_subtitleStreamIndex = -1;
    m_subtitleShown.reset();
    m_subtitleOut.clear();
    m_stream.Close();
    m_index.Clear();
    m_spans.clear();
    m_damaged.clear();
    DropRawAhead();
    m_sync.Clear();
    m_sent.clear();
    ClearPictureQueue();
    if (m_pkt)
        av_packet_unref(m_pkt);
    m_pktPending = false;
    m_eof = true;
    m_runActive = false;
    m_cur = Current{};
    m_havePicture = false;
    m_timePts = AV_NOPTS_VALUE;
    m_lastReported = -1;
    m_status = PictrixStatus{};
}

int Session::OpenList()
{
    CloseStream();
    if (m_files.empty())
        return m_openError = PICTRIX_ERR_NO_FILES;
    if (!m_stream.Open(m_files))
        return m_openError = PICTRIX_ERR_READ;
    m_openError = m_demux.Open(m_stream, m_programme);
    if (m_openError == PICTRIX_OK && !m_video.Open(m_demux.Video()))
        m_openError = PICTRIX_ERR_DECODE;
    if (m_openError != PICTRIX_OK) {
        CloseStream();
        return m_openError;
    }
    m_frameDuration = 0;
    m_status.streamLength = m_stream.Length();
    OpenSubtitlePath();
    Reposition(0);
    return m_openError;
}

int Session::Prepare()
{
    if (!m_demux.IsOpen())
        return m_openError;
    m_silent = true;
    Reposition(0);
    m_havePicture = false;
    try {
        while (!m_havePicture) {
            if (!Step()) {
                FinishData();
                break;
            }
        }
    } catch (...) {
        m_silent = false;
        throw;
    }
    m_silent = false;
    Reposition(0);
    if (!m_havePicture)
        m_openError = PICTRIX_ERR_DECODE;
    const AVRational rate = FrameRateQ();
    m_frameDuration = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), m_demux.Video()->time_base) : 0;
    return m_openError;
}

// ---- Stream information ----

unsigned Session::GetTimeSeconds() const
{
    const AVStream* video = m_demux.Video();
    if (!video || m_timePts == AV_NOPTS_VALUE)
        return 0;
    const double seconds = static_cast<double>(m_timePts - m_demux.VideoStart()) * av_q2d(video->time_base);
    return seconds > 0 ? static_cast<unsigned>(std::floor(seconds)) : 0;
}

double Session::GetFrameRate() const
{
    const AVRational rate = FrameRateQ();
    return rate.num > 0 ? av_q2d(rate) * (m_video.FieldRate() ? 2 : 1) : 0;
}

// The sequence header's rate once a picture is decoded (the first file's, for a list), else the
// demuxer's estimate.
AVRational Session::FrameRateQ() const
{
    const AVStream* video = m_demux.Video();
    if (!video)
        return AVRational{0, 1};
    const AVRational header = m_video.FrameRate();
    if (header.num > 0)
        return header;
    if (video->r_frame_rate.num > 0 && video->r_frame_rate.den > 0)
        return video->r_frame_rate;
    if (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
        return video->avg_frame_rate;
    return AVRational{0, 1};
}

int Session::GetBitRate() const
{
    const AVStream* video = m_demux.Video();
    if (!video)
        return 0;
    std::int64_t rate = 0;
    std::size_t size = 0;
    const auto* cpb = reinterpret_cast<const AVCPBProperties*>(
        av_stream_get_side_data(video, AV_PKT_DATA_CPB_PROPERTIES, &size));
    if (cpb && size >= sizeof(AVCPBProperties))
        rate = cpb->max_bitrate;
    if (rate <= 0)
        rate = m_video.HeaderBitRate();
    if (rate <= 0)
        rate = m_demux.Format()->bit_rate;
    return rate > 0 ? static_cast<int>(std::min<std::int64_t>(rate / 400, std::numeric_limits<int>::max()))
                    : 0;
}

int Session::GetAspectText(char* buffer) const
{
    return CopyText(AspectText(m_demux.Video()), buffer);
}

int Session::GetTrackText(int track, char* buffer) const
{
    return CopyText(TrackText(m_demux.Track(track)), buffer);
}

int Session::GetSubtitleText(int index, char* buffer) const
{
    const auto& subtitles = m_demux.Subtitles();
    const bool held = index >= 0 && static_cast<std::size_t>(index) < subtitles.size();
    return CopyText(held ? SubtitleText(subtitles[static_cast<std::size_t>(index)]) : std::string(), buffer);
}

// ---- Subtitles ----

int Session::SetSubtitle(int index)
{
    if (index < PICTRIX_SUBTITLE_NONE || index > 31)
        return 1;
    m_subtitle = index;
    if (m_demux.IsOpen())
        OpenSubtitlePath();
    return 0;
}

// The decoder follows the choice; the demuxer reads the stream from the next packet on, unless an
// audio-only run reads its track alone.
void Session::OpenSubtitlePath()
{
    m_demux.ChooseSubtitle(m_subtitle);
    const AVStream* stream = m_demux.Subtitle();
    const int wanted = stream ? stream->index : -1;
    if (m_onlyStream < 0)
        m_demux.ReadUsedStreams();
    if (wanted == m_subtitleStreamIndex)
        return;
    m_subtitlePath.Close();
    m_subtitleStreamIndex = -1;
    m_subtitleShown.reset();
    m_subtitleOut.clear();
    const AVStream* video = m_demux.Video();
    if (stream &&
        m_subtitlePath.Open(stream, video->time_base, video->codecpar->width, video->codecpar->height))
        m_subtitleStreamIndex = wanted;
}

int Session::GetSubtitleImage(PictrixSubtitleImage* image) const
{
    if (!image || !m_subtitleShown)
        return 1;
    image->pixels = m_subtitleShown->pixels.data();
    image->x = m_subtitleShown->x;
    image->y = m_subtitleShown->y;
    image->width = m_subtitleShown->width;
    image->height = m_subtitleShown->height;
    image->forced = m_subtitleShown->forced ? 1 : 0;
    return 0;
}

int Session::GetSubtitlePacket(int index, PictrixSubtitlePacket* packet) const
{
    if (!packet || index < 0 || static_cast<std::size_t>(index) >= m_subtitleOut.size())
        return 1;
    const SubtitlePacket& held = m_subtitleOut[static_cast<std::size_t>(index)];
    const AVRational micro{1, 1000000};
    const AVRational video = m_demux.Video()->time_base;
    packet->data = held.data.data();
    packet->bytes = static_cast<int>(held.data.size());
    packet->start = m_cur.pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(held.pts - m_cur.pts, video, micro);
    packet->duration = av_rescale_q(held.duration, video, micro);
    return 0;
}

// The time up to which the stream has been read: a picture whose subtitle is stored after it waits
// for it. Pictures are stored ahead of their time, so the decoding times of the video move it.
void Session::FollowReadTime(const AVPacket* pkt)
{
    const bool video = pkt->stream_index == m_demux.VideoIndex();
    const std::int64_t time = video ? pkt->dts : pkt->pts;
    if (time == AV_NOPTS_VALUE)
        return;
    const std::int64_t read = av_rescale_q(time, m_demux.Format()->streams[pkt->stream_index]->time_base,
                                           m_demux.Video()->time_base);
    if (m_readTime == AV_NOPTS_VALUE || read > m_readTime)
        m_readTime = read;
}

void Session::HandleSubtitlePacket(AVPacket* pkt)
{
    m_pktPending = false;
    if (!m_silent && IsAudioOnly())
        return;
    m_subtitlePath.Decode(pkt);
    DeliverPictures();
}

void Session::TakeSubtitle(const DecodedPicture& picture)
{
    m_subtitleOut.clear();
    m_subtitleShown.reset();
    if (m_subtitleStreamIndex < 0 || picture.pts == AV_NOPTS_VALUE)
        return;
    m_subtitlePath.TakePackets(picture.pts + m_frameDuration, m_subtitleOut);
    m_subtitleShown = m_subtitlePath.VisibleAt(picture.pts);
}

PictrixBitmapHeader Session::GetFrameHeader() const
{
    return m_havePicture ? m_video.Header() : PictrixBitmapHeader{};
}

// ---- Audio settings ----

int Session::SetAudioTrack(int track)
{
    if (track != PICTRIX_TRACK_NONE && (track < 0 || track > 7))
        return 1;
    m_track = track;
    return 0;
}

int Session::SetAudioMode(int mode)
{
    if (mode != PICTRIX_MODE_PCM && mode != PICTRIX_MODE_RAW)
        return 1;
    m_audioMode = mode;
    return 0;
}

int Session::GetSampleRate() const
{
    if (m_audio.IsOpen() && m_audio.Rate() > 0)
        return m_audio.Rate();
    const AVStream* track = m_demux.Track(m_track);
    return track ? track->codecpar->sample_rate : 0;
}

void Session::CloseRawFile()
{
    if (m_rawFile)
        std::fclose(m_rawFile);
    m_rawFile = nullptr;
}

// A write that fails ends the extraction instead of leaving a hole, and the run's EndRun says so.
void Session::RawWriteFailed()
{
    CloseRawFile();
    m_rawFailed = true;
    m_eof = true;
}

void Session::FlushRawFile()
{
    if (m_rawFile && std::fflush(m_rawFile) != 0)
        RawWriteFailed();
}

int Session::SetAudioOutput(int mode, const char* path)
{
    CloseRawFile();
    m_rawFailed = false;
    m_audioFileName.clear();
    if (mode != PICTRIX_AUDIO_NONE && mode != PICTRIX_AUDIO_EXTRACT && mode != PICTRIX_AUDIO_EVENTS) {
        m_audioOutput = PICTRIX_AUDIO_NONE;
        return 1;
    }
    m_audioOutput = mode;
    if (mode != PICTRIX_AUDIO_EXTRACT)
        return 0;
    // Extraction runs stay audio-only even when they cannot write, so they never play the video.
    if (!path || !*path)
        return 1;
    if (m_audioMode == PICTRIX_MODE_PCM) {
        m_audioFileName = std::string(path) + ".wav";
        return 0;
    }
    const AVStream* track = m_demux.Track(m_track);
    if (!track)
        return 1;
    m_audioFileName = std::string(path) + RawExtension(track);
    m_rawFile = std::fopen(m_audioFileName.c_str(), "wb");
    if (!m_rawFile)
        return 1;
    // The track comes a frame of a few hundred bytes at a time: whole blocks go to the disk.
    m_rawBuffer.resize(kRawFileBuffer);
    std::setvbuf(m_rawFile, m_rawBuffer.data(), _IOFBF, m_rawBuffer.size());
    return 0;
}

int Session::IsAudioOnly() const
{
    return m_audioOutput == PICTRIX_AUDIO_EXTRACT ? 1 : 0;
}

bool Session::PcmWanted() const
{
    return !m_silent && (m_audioOutput == PICTRIX_AUDIO_EVENTS ||
                         (m_audioOutput == PICTRIX_AUDIO_EXTRACT && m_audioMode == PICTRIX_MODE_PCM));
}

bool Session::RawWanted() const
{
    return !m_silent && m_audioOutput == PICTRIX_AUDIO_EXTRACT && m_audioMode == PICTRIX_MODE_RAW &&
           m_rawFile;
}

void Session::OpenAudioPath()
{
    const int wanted = PcmWanted() ? m_demux.TrackIndex(m_track) : -1;
    if (wanted == m_audioStreamIndex)
        return;
    m_audio.Close();
    m_audioStreamIndex = -1;
    if (wanted >= 0 && m_audio.Open(m_demux.Format()->streams[wanted]))
        m_audioStreamIndex = wanted;
}

void Session::WriteRaw(const AVPacket* pkt)
{
    if (pkt->size > 0 && std::fwrite(pkt->data, 1, static_cast<std::size_t>(pkt->size), m_rawFile) !=
                             static_cast<std::size_t>(pkt->size))
        RawWriteFailed();
}

// The held sound that ends after the start picture's time (video time base) goes in first.
void Session::WriteRawAhead(std::int64_t start)
{
    for (AVPacket* held : m_rawAhead) {
        const AVStream* track = m_demux.Format()->streams[held->stream_index];
        const bool reaches = start == AV_NOPTS_VALUE || held->pts == AV_NOPTS_VALUE ||
                             av_rescale_q(held->pts + std::max<std::int64_t>(held->duration, 0),
                                          track->time_base, m_demux.Video()->time_base) > start;
        if (reaches && RawWanted())
            WriteRaw(held);
    }
    DropRawAhead();
}

void Session::DropRawAhead()
{
    for (AVPacket* held : m_rawAhead)
        av_packet_free(&held);
    m_rawAhead.clear();
}

// ---- Runs ----

int Session::Seek(std::uint64_t pos)
{
    if (!m_demux.IsOpen())
        return 1;
    Reposition(pos);
    return 0;
}

void Session::Reposition(std::uint64_t pos)
{
    pos = std::min<std::uint64_t>(pos, m_stream.Length());
    m_demux.SeekBytes(pos);
    m_video.Flush();
    m_audio.Flush();
    m_sync.Clear();
    m_sent.clear();
    ClearPictureQueue();
    m_audioReadEnd = AV_NOPTS_VALUE;
    m_readTime = AV_NOPTS_VALUE;
    m_subtitlePath.Reset();
    av_packet_unref(m_pkt);
    m_pktPending = false;
    m_eof = false;
    m_waitKey = true;
    m_clocks.Reset();
    DropRawAhead();
    m_drainVideo = false;
    m_sequenceSize = SequenceSize{};
    m_startPos = pos;
    m_fromStart = pos == 0;
    m_lastKey = -1;
    m_onlyStream = -1; // the seek reads every stream again
    m_runActive = false;
    m_lastReported = -1;
}

int Session::EndRun(int /*stoppedByUser*/)
{
    m_runActive = false;
    FlushRawFile();
    return m_rawFailed ? 1 : 0;
}

int Session::EndStep()
{
    m_pcm.clear();
    return 0;
}

int Session::GetPCM(unsigned char** data)
{
    if (data)
        *data = m_pcm.empty() ? nullptr : reinterpret_cast<unsigned char*>(m_pcm.data());
    return static_cast<int>(m_pcm.size() * sizeof(std::int16_t));
}

void Session::BeginRun()
{
    TakeIFrameRequest();
    m_runActive = true;
    OpenAudioPath();
    const AVStream* track = m_audioStreamIndex >= 0 ? m_demux.Format()->streams[m_audioStreamIndex] : nullptr;
    m_sync.Reset(track ? m_audio.Rate() : 0, track ? track->time_base : AVRational{1, 90000});
    m_formatSent = false;
    m_positionAnnounced = false;
    m_lastReported = -1;
}

int Session::DecodeNext()
{
    if (!m_demux.IsOpen() || m_openError != PICTRIX_OK)
        return 0;
    if (!m_runActive)
        BeginRun();
    if (!Step()) {
        FinishData();
        return 0;
    }
    return 1;
}

bool Session::Step()
{
    if (m_eof)
        return false;
    if (m_onlyStream >= 0 && (m_silent || !IsAudioOnly() || m_onlyStream != m_demux.TrackIndex(m_track)))
        ReadEveryStream();
    if (!m_pktPending) {
        if (!m_demux.Read(m_pkt))
            return false;
        m_pktPending = true;
        if (SkipDamaged(m_pkt)) {
            m_pktPending = false;
            return true;
        }
        JoinClocks(m_pkt);
        if (m_subtitleStreamIndex >= 0)
            FollowReadTime(m_pkt);
    }
    if (m_pkt->stream_index == m_demux.VideoIndex())
        HandleVideoPacket(m_pkt);
    else if (m_pkt->stream_index == m_demux.TrackIndex(m_track))
        HandleAudioPacket(m_pkt);
    else if (m_pkt->stream_index == m_subtitleStreamIndex)
        HandleSubtitlePacket(m_pkt);
    else
        m_pktPending = false;
    return true;
}

void Session::FinishData()
{
    const bool decodesVideo = m_silent || !IsAudioOnly();
    if (!m_eof) {
        m_eof = true;
        m_pktPending = false;
        if (decodesVideo)
            m_video.Send(nullptr);
        if (m_audioStreamIndex >= 0 && PcmWanted()) {
            std::vector<PcmChunk> chunks;
            m_audio.Decode(nullptr, chunks);
            for (auto& chunk : chunks)
                m_sync.Add(std::move(chunk));
        }
        FlushRawFile();
    }
    if (decodesVideo)
        ReceivePictures();
    DeliverAudio(decodesVideo ? PictureEndFrame() : kNoLimit);
    m_sync.Clear();
    Raise(PICTRIX_EVENT_RUN_END);
}

void Session::JoinClocks(AVPacket* pkt)
{
    const AVStream* stream = m_demux.Format()->streams[pkt->stream_index];
    const bool picture = pkt->stream_index == m_demux.VideoIndex();
    const std::uint64_t base =
        pkt->pos >= 0 ? m_stream.FileBase(static_cast<std::uint64_t>(pkt->pos)) : FileClocks::kSameFile;
    if (m_clocks.Join(pkt, base, stream->time_base, picture, picture ? m_frameDuration : 0))
        m_drainVideo = true;
}

// Damaged packets of the streams in use are counted; damaged sound is skipped (the gap becomes
// silence), damaged video goes on to the decoder, which hides the damage better than a lost picture.
bool Session::SkipDamaged(const AVPacket* pkt)
{
    const bool video = pkt->stream_index == m_demux.VideoIndex();
    if (!Demuxer::IsDamaged(pkt) || (!video && pkt->stream_index != m_demux.TrackIndex(m_track)))
        return false;
    m_damaged.emplace(pkt->stream_index, pkt->pos);
    return !video;
}

bool Session::FileSpan(std::uint64_t fileBase, PictureSpan& span)
{
    auto known = m_spans.find(fileBase);
    if (known == m_spans.end()) {
        PictureSpan read;
        const std::size_t index = m_stream.FileIndex(fileBase);
        const bool found = index < m_files.size() && ReadPictureSpan(m_files[index], read);
        known = m_spans.emplace(fileBase, found ? std::optional<PictureSpan>(read) : std::nullopt).first;
    }
    if (!known->second)
        return false;
    span = *known->second;
    return true;
}

// The decoder resets where a recording with other pictures begins: what it still holds comes out first.
void Session::DrainVideo()
{
    m_drainVideo = false;
    m_video.Send(nullptr);
    QueueDecoded();
    m_video.Flush(); // before any event function can end the step
    DeliverPictures();
}

// A sequence header with another picture size inside one stream is a seam like that between two
// files of a list: the pictures of the old size all come out before the first of the new.
bool Session::PictureSizeChanges(const AVPacket* pkt)
{
    SequenceSize size;
    if (!ReadSequenceSize(pkt->data, static_cast<std::size_t>(pkt->size), size))
        return false;
    const bool changes = m_sequenceSize.width > 0 && !(size == m_sequenceSize);
    m_sequenceSize = size;
    return changes;
}

void Session::HandleVideoPacket(AVPacket* pkt)
{
    const bool key = IFrameIndex::IsKey(pkt);
    if (key) {
        m_index.Found(m_lastKey, pkt->pos);
        m_lastKey = pkt->pos;
    }
    if (m_waitKey) {
        if (!key || pkt->pos < static_cast<std::int64_t>(m_startPos)) {
            m_pktPending = false;
            return;
        }
        m_waitKey = false;
        WriteRawAhead(pkt->pts);
    }
    if (!m_silent && IsAudioOnly()) {
        m_pktPending = false;
        if (pkt->pts == AV_NOPTS_VALUE)
            return;
        m_timePts = pkt->pts;
        if (m_audioStreamIndex >= 0 && !m_sync.HasOrigin()) {
            const AVStream* track = m_demux.Format()->streams[m_audioStreamIndex];
            m_sync.SetOrigin(av_rescale_q(pkt->pts, m_demux.Video()->time_base, track->time_base));
        }
        SetPosition(ReportedPosition(pkt->pos, false));
        DeliverAudio(kNoLimit);
        ReadOnlyTrack();
        return;
    }
    if (PictureSizeChanges(pkt) || m_drainVideo)
        DrainVideo();
    ReceivePictures(); // pictures left over when an event function ended the last step
    m_video.Send(pkt);
    if (pkt->pos >= 0)
        m_sent.push_back(pkt->pos);
    m_pktPending = false;
    ReceivePictures();
}

// An audio-only run shows no picture: once its first I-frame has given the start and the time,
// only the track is read, and the demuxer neither parses nor copies the video.
void Session::ReadOnlyTrack()
{
    const int track = m_demux.TrackIndex(m_track);
    if (track < 0)
        return; // without a track the video still moves the position
    m_demux.ReadOnly(track);
    m_onlyStream = track;
}

// Pictures are decoded again from the next I-frame: the video read while only the track was is
// missing.
void Session::ReadEveryStream()
{
    m_demux.ReadUsedStreams();
    m_onlyStream = -1;
    m_waitKey = true;
}

// While only the track is read, its packets carry the run's time and position. The sound is stored
// behind the pictures of its time, so the time moves only on: it never falls back below the start
// picture's.
void Session::FollowTrack(const AVPacket* pkt)
{
    if (pkt->pts != AV_NOPTS_VALUE) {
        const std::int64_t time =
            av_rescale_q(pkt->pts, m_demux.Track(m_track)->time_base, m_demux.Video()->time_base);
        if (m_timePts == AV_NOPTS_VALUE || time > m_timePts)
            m_timePts = time;
    }
    SetPosition(ReportedPosition(pkt->pos, false));
}

void Session::HandleAudioPacket(AVPacket* pkt)
{
    m_pktPending = false;
    if (m_onlyStream >= 0)
        FollowTrack(pkt);
    if (RawWanted()) {
        if (m_waitKey && !m_fromStart) {
            // An extraction starts with the run's first I-frame; the sound stored ahead of it that
            // reaches into its picture waits for the I-frame's time.
            if (m_rawAhead.size() == kMaxRawAhead) {
                av_packet_free(&m_rawAhead.front()); // the oldest lies furthest from the I-frame
                m_rawAhead.erase(m_rawAhead.begin());
            }
            AVPacket* copy = av_packet_clone(pkt);
            if (copy)
                m_rawAhead.push_back(copy);
            return;
        }
        WriteRaw(pkt);
        return;
    }
    // Decoded audio is kept from the seek point on: what lies before the first picture is cut when
    // that picture's time is known, and the audio that covers it stays.
    if (m_audioStreamIndex < 0 || pkt->stream_index != m_audioStreamIndex || !PcmWanted())
        return;
    if (pkt->pts != AV_NOPTS_VALUE) {
        const AVStream* track = m_demux.Format()->streams[m_audioStreamIndex];
        const std::int64_t end = av_rescale_q(pkt->pts + std::max<std::int64_t>(pkt->duration, 0),
                                              track->time_base, m_demux.Video()->time_base);
        if (m_audioReadEnd == AV_NOPTS_VALUE || end > m_audioReadEnd)
            m_audioReadEnd = end;
    }
    std::vector<PcmChunk> chunks;
    m_audio.Decode(pkt, chunks);
    for (auto& chunk : chunks)
        m_sync.Add(std::move(chunk));
    if (!IsAudioOnly())
        DeliverPictures();
    DeliverAudio(IsAudioOnly() ? kNoLimit : PictureEndFrame());
}

void Session::ReceivePictures()
{
    QueueDecoded();
    DeliverPictures();
}

void Session::QueueDecoded()
{
    for (;;) {
        QueuedPicture queued{av_frame_alloc(), {}};
        if (!queued.frame)
            break;
        if (!m_video.Receive(queued.frame, queued.info)) {
            av_frame_free(&queued.frame);
            break;
        }
        m_queue.push_back(queued);
    }
}

// The audio of a program stream is stored behind the pictures of the same time, so a picture waits
// until the audio up to its end has been read; then a run that ends at any picture has all of that
// picture's sound. A few pictures at most wait (the multiplexer's delay); at the end of the data none.
// So does a picture while a chosen subtitle stream has not been read up to its end.
bool Session::HoldPicture(const DecodedPicture& picture) const
{
    if (m_silent || m_eof || IsAudioOnly() || m_queue.size() >= kMaxHeldPictures ||
        picture.pts == AV_NOPTS_VALUE)
        return false;
    const std::int64_t end = picture.pts + m_frameDuration;
    if (m_subtitleStreamIndex >= 0 && (m_readTime == AV_NOPTS_VALUE || m_readTime < end))
        return true;
    if (m_audioStreamIndex < 0 || !PcmWanted())
        return false;
    return m_audioReadEnd == AV_NOPTS_VALUE || m_audioReadEnd < end;
}

void Session::DeliverPictures()
{
    while (!m_queue.empty() && !HoldPicture(m_queue.front().info)) {
        QueuedPicture queued = m_queue.front();
        m_queue.pop_front();
        const bool taken = m_video.Take(queued.frame);
        av_frame_free(&queued.frame);
        if (taken)
            DeliverPicture(queued.info);
    }
}

void Session::ClearPictureQueue()
{
    for (auto& queued : m_queue)
        av_frame_free(&queued.frame);
    m_queue.clear();
}

void Session::DeliverPicture(const DecodedPicture& picture)
{
    m_havePicture = true;
    m_cur.valid = true;
    m_cur.pos = picture.pos;
    m_cur.pts = picture.pts;
    m_cur.intra = picture.intra;
    if (picture.intra)
        m_cur.gopIntra = picture.pos;
    m_timePts = picture.pts;
    const std::int64_t reported = ReportedPosition(picture.pos, picture.bidir);
    if (m_silent)
        return;
    TakeSubtitle(picture);
    if (m_audioStreamIndex >= 0 && !m_sync.HasOrigin() && picture.pts != AV_NOPTS_VALUE) {
        const AVStream* track = m_demux.Format()->streams[m_audioStreamIndex];
        m_sync.SetOrigin(av_rescale_q(picture.pts, m_demux.Video()->time_base, track->time_base));
    }
    DeliverAudio(PictureEndFrame());
    SetPosition(reported);
    Raise(PICTRIX_EVENT_PICTURE);
}

// A B picture is shown before the anchor that was decoded ahead of it, so its position is that
// anchor's: positions then grow in display order, and seeking to one lands on a picture not
// earlier than the one it belongs to.
std::int64_t Session::ReportedPosition(std::int64_t pos, bool bidir)
{
    std::int64_t reported = pos;
    if (bidir) {
        for (const std::int64_t sent : m_sent)
            if (sent < pos && (reported == pos || sent > reported))
                reported = sent;
    }
    m_sent.erase(std::remove_if(m_sent.begin(), m_sent.end(),
                                [&](std::int64_t sent) { return sent == pos || sent < reported; }),
                 m_sent.end());
    reported = std::max(reported, m_lastReported);
    m_lastReported = reported;
    return reported;
}

void Session::SetPosition(std::int64_t pos)
{
    if (pos < 0)
        return;
    const auto upos = static_cast<std::uint64_t>(pos);
    const std::uint64_t base = m_stream.FileBase(upos);
    // The first position of a run is always announced: the caller may have set its own after a Seek.
    if (m_positionAnnounced && m_status.fileBase == base && m_status.fileOffset == upos - base)
        return;
    m_positionAnnounced = true;
    m_status.fileBase = base;
    m_status.fileOffset = upos - base;
    Raise(PICTRIX_EVENT_POSITION);
}

std::int64_t Session::PictureEndFrame() const
{
    if (m_audioStreamIndex < 0 || !m_sync.HasOrigin() || m_cur.pts == AV_NOPTS_VALUE)
        return kNoLimit;
    const AVStream* track = m_demux.Format()->streams[m_audioStreamIndex];
    return m_sync.FrameAt(
        av_rescale_q(m_cur.pts + m_frameDuration, m_demux.Video()->time_base, track->time_base));
}

void Session::DeliverAudio(std::int64_t limit)
{
    if (m_audioStreamIndex < 0 || !PcmWanted())
        return;
    AudioPiece piece;
    while (m_sync.Next(limit, piece)) {
        if (!m_formatSent) {
            m_formatSent = true;
            Raise(PICTRIX_EVENT_AUDIO_FORMAT);
        }
        if (piece.silence > 0) {
            m_silence = piece.silence;
            Raise(PICTRIX_EVENT_SILENCE);
        } else {
            m_pcm.assign(piece.samples, piece.samples + static_cast<std::size_t>(piece.frames) * 2);
            Raise(PICTRIX_EVENT_PCM);
        }
    }
}

// ---- I-frame requests ----

void Session::TakeIFrameRequest()
{
    const int request = m_status.iframeRequest;
    m_status.iframeRequest = 0;
    if (request == 0)
        return;
    Reposition(m_cur.valid ? static_cast<std::uint64_t>(std::max<std::int64_t>(FindIFrame(request), 0)) : 0);
}

std::int64_t Session::FindIFrame(int direction)
{
    const std::int64_t anchor = m_cur.intra ? m_cur.pos : m_cur.gopIntra;
    if (anchor < 0)
        return 0;
    if (direction < 0) {
        if (!m_cur.intra)
            return anchor; // the head of the current picture's group
        std::int64_t previous = m_index.Previous(anchor);
        if (previous < 0)
            previous = m_index.ScanBack(m_demux, anchor);
        return previous < 0 ? anchor : previous; // the first I-frame stays where it is
    }
    std::int64_t next = m_index.Next(anchor);
    if (next < 0)
        next = m_index.ScanForward(m_demux, anchor);
    return next < 0 ? anchor : next; // so does the last
}
