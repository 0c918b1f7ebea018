#include "EncMp4.h"

#include "DibFrameConverter.h"
#include "ErrorNumbers.h"
#include "PixelShape.h"
#include "TextConv.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

struct CEncMp4::Codecs {
    AVFormatContext* muxer = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVStream* subtitleStream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* audioFrame = nullptr;
    AVAudioFifo* audioFifo = nullptr; // samples waiting for a whole audio frame
    AVFrame* planes = nullptr;        // points at the caller's planes
    DibFrameConverter converter;

    Codecs() : packet(av_packet_alloc()), planes(av_frame_alloc()) {}
    ~Codecs()
    {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&audioFrame);
        if (audioFifo)
            av_audio_fifo_free(audioFifo);
        av_frame_free(&planes);
        av_packet_free(&packet);
        if (muxer) {
            avio_closep(&muxer->pb);
            avformat_free_context(muxer);
        }
    }
    Codecs(const Codecs&) = delete;
    Codecs& operator=(const Codecs&) = delete;
};

namespace
{

const char* VideoEncoderName(const Mp4Choice& c)
{
    return c.codec == Mp4Choice::kHevc ? "libx265" : "libx264";
}

const char* MuxerName(const Mp4Choice& c)
{
    return c.container == Mp4Choice::kMatroska ? "matroska" : "mp4";
}

// Sends frame (null: the end) and hands every packet that comes out to the stream, or drops it
// when there is no stream (a first pass). Packet times go from the encoder's to the stream's base.
int Encode(AVCodecContext* enc, AVFrame* frame, AVFormatContext* muxer, AVStream* stream, AVPacket* packet)
{
    if (avcodec_send_frame(enc, frame) < 0)
        return -1;
    for (;;) {
        const int r = avcodec_receive_packet(enc, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return 0;
        if (r < 0)
            return -1;
        if (!stream) {
            av_packet_unref(packet);
            continue;
        }
        av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes the packet's reference, also when it fails.
        if (av_interleaved_write_frame(muxer, packet) < 0)
            return -1;
    }
}

} // namespace

CEncMp4::CEncMp4() = default;

CEncMp4::~CEncMp4()
{
    Close();
}

int CEncMp4::Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate, int audioRate,
                  const Mp4Choice& choice)
{
    Close();
    if (!path || !frameFormat || frameFormat->biWidth <= 0 || frameFormat->biHeight <= 0 || rate <= 0)
        return kErrMp4EncoderSetup;
    if (!avcodec_find_encoder_by_name(VideoEncoderName(choice)))
        return kErrMp4NoEncoder;
    m_path = ToNarrow(path);
    m_frameFormat = *frameFormat;
    m_rate = rate;
    m_audioRate = audioRate > 0 ? audioRate : 0;
    m_choice = choice;
    m_c = std::make_unique<Codecs>();
    if (!m_c->packet)
        return kErrNoMemory;
    if (!choice.TwoPasses())
        return OpenOutput();
    std::string folder = (std::filesystem::temp_directory_path() / "vistrel-mp4-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return kErrMp4EncoderSetup;
    m_statsFolder = folder;
    m_firstPass = true;
    return OpenVideoEncoder(1);
}

int CEncMp4::OpenVideoEncoder(int pass)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(VideoEncoderName(m_choice));
    if (!encoder)
        return kErrMp4NoEncoder;
    AVCodecContext*& enc = m_c->video;
    avcodec_free_context(&enc);
    enc = avcodec_alloc_context3(encoder);
    if (!enc)
        return kErrNoMemory;
    enc->width = DibFrameConverter::EvenSide(m_frameFormat.biWidth);
    enc->height = DibFrameConverter::EvenSide(m_frameFormat.biHeight);
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    int num = 0, den = 0;
    av_reduce(&num, &den, 10000, m_rate, INT32_MAX);
    enc->time_base = {num, den}; // one tick a frame
    enc->framerate = {den, num};
    PixelShape aspect;
    if (GetPixelShape(m_frameFormat, aspect))
        enc->sample_aspect_ratio = {aspect.num, aspect.den};
    const AVOutputFormat* format = av_guess_format(MuxerName(m_choice), nullptr, nullptr);
    if (format && (format->flags & AVFMT_GLOBALHEADER))
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(enc->priv_data, "preset", ToNarrow(m_choice.preset).c_str(), 0);
    if (m_choice.rateMode == Mp4Choice::kTargetBitrate)
        enc->bit_rate = static_cast<std::int64_t>(m_choice.bitrate) * 1000;
    else
        av_opt_set_double(enc->priv_data, "crf", m_choice.crf, 0);
    const std::string stats = m_statsFolder + "/stats";
    if (m_choice.codec == Mp4Choice::kHevc) {
        // x265 takes its passes only through its own parameter list, separated by ':'.
        std::string params = "log-level=error";
        if (pass != 0) {
            if (stats.find_first_of(":=") != std::string::npos)
                return kErrMp4EncoderSetup;
            params += ":pass=" + std::to_string(pass) + ":stats=" + stats;
        }
        av_opt_set(enc->priv_data, "x265-params", params.c_str(), 0);
    } else if (pass != 0) {
        enc->flags |= pass == 1 ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
        av_opt_set(enc->priv_data, "stats", stats.c_str(), 0);
    }
    if (avcodec_open2(enc, encoder, nullptr) < 0)
        return kErrMp4EncoderSetup;
    if (!m_c->converter.Begin(m_frameFormat, AV_PIX_FMT_YUV420P, enc->width, enc->height))
        return kErrNoMemory;
    return 0;
}

int CEncMp4::OpenAudioEncoder()
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("aac");
    if (!encoder)
        return kErrMp4EncoderSetup;
    AVCodecContext*& enc = m_c->audio;
    enc = avcodec_alloc_context3(encoder);
    m_c->audioFrame = av_frame_alloc();
    m_c->audioFifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096);
    if (!enc || !m_c->audioFrame || !m_c->audioFifo)
        return kErrNoMemory;
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc->sample_rate = m_audioRate;
    av_channel_layout_default(&enc->ch_layout, 2);
    enc->bit_rate = static_cast<std::int64_t>(m_choice.audioBitrate) * 1000;
    enc->time_base = {1, m_audioRate};
    if (m_c->muxer->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, encoder, nullptr) < 0)
        return kErrMp4EncoderSetup;
    return 0;
}

int CEncMp4::OpenOutput()
{
    if (avformat_alloc_output_context2(&m_c->muxer, nullptr, MuxerName(m_choice), nullptr) < 0 || !m_c->muxer)
        return kErrMp4Create;
    int e = OpenVideoEncoder(m_statsFolder.empty() ? 0 : 2);
    if (e == 0 && m_audioRate > 0)
        e = OpenAudioEncoder();
    if (e != 0)
        return e;
    AVFormatContext* muxer = m_c->muxer;
    AVStream* video = avformat_new_stream(muxer, nullptr);
    if (!video || avcodec_parameters_from_context(video->codecpar, m_c->video) < 0)
        return kErrMp4Create;
    video->time_base = m_c->video->time_base;
    video->avg_frame_rate = m_c->video->framerate;
    video->sample_aspect_ratio = m_c->video->sample_aspect_ratio;
    // Players look for HEVC in MP4 under "hvc1".
    if (m_choice.codec == Mp4Choice::kHevc && m_choice.container == Mp4Choice::kMp4)
        video->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    m_c->videoStream = video;
    if (m_c->audio) {
        AVStream* audio = avformat_new_stream(muxer, nullptr);
        if (!audio || avcodec_parameters_from_context(audio->codecpar, m_c->audio) < 0)
            return kErrMp4Create;
        audio->time_base = m_c->audio->time_base;
        m_c->audioStream = audio;
    }
    if (m_choice.container == Mp4Choice::kMatroska && !m_subtitleHeader.empty()) {
        AVStream* subtitle = avformat_new_stream(muxer, nullptr);
        if (!subtitle)
            return kErrMp4Create;
        subtitle->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
        subtitle->codecpar->codec_id = AV_CODEC_ID_DVD_SUBTITLE;
        const auto bytes = static_cast<int>(m_subtitleHeader.size());
        subtitle->codecpar->extradata = static_cast<std::uint8_t*>(
            av_mallocz(static_cast<std::size_t>(bytes) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!subtitle->codecpar->extradata)
            return kErrMp4Create;
        std::memcpy(subtitle->codecpar->extradata, m_subtitleHeader.data(), m_subtitleHeader.size());
        subtitle->codecpar->extradata_size = bytes;
        subtitle->time_base = {1, 1000};
        m_c->subtitleStream = subtitle;
    }
    // "file:" keeps a name with a colon from being read as another protocol.
    if (avio_open(&muxer->pb, ("file:" + m_path).c_str(), AVIO_FLAG_WRITE) < 0)
        return kErrMp4Create;
    if (avformat_write_header(muxer, nullptr) < 0)
        return kErrMp4Create;
    m_headerWritten = true;
    return 0;
}

int CEncMp4::WriteFrame(const BYTE* bits)
{
    if (!m_c || !m_c->video)
        return kErrMp4VideoWrite;
    AVFrame* frame = m_c->converter.Convert(bits);
    if (!frame)
        return kErrMp4VideoWrite;
    frame->pts = m_nFrames;
    if (Encode(m_c->video, frame, m_c->muxer, m_c->videoStream, m_c->packet) < 0)
        return kErrMp4VideoWrite;
    ++m_nFrames;
    return 0;
}

int CEncMp4::WriteFramePlanes(const BYTE* const planes[3], const int pitches[3])
{
    if (!m_c || !m_c->video || !m_c->planes)
        return kErrMp4VideoWrite;
    AVFrame* frame = m_c->planes;
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_c->video->width;
    frame->height = m_c->video->height;
    for (int i = 0; i < 3; ++i) {
        // The encoder copies a frame without buffers of its own before it keeps it.
        frame->data[i] = const_cast<BYTE*>(planes[i]);
        frame->linesize[i] = pitches[i];
    }
    frame->pts = m_nFrames;
    if (Encode(m_c->video, frame, m_c->muxer, m_c->videoStream, m_c->packet) < 0)
        return kErrMp4VideoWrite;
    ++m_nFrames;
    return 0;
}

int CEncMp4::WriteSubtitle(const BYTE* data, int bytes, std::int64_t start, std::int64_t duration)
{
    if (m_firstPass || !m_c || !m_c->subtitleStream || bytes <= 0 || m_rate <= 0)
        return 0;
    AVStream* stream = m_c->subtitleStream;
    const AVRational micro{1, 1000000};
    const std::int64_t at =
        std::max<std::int64_t>(av_rescale(m_nFrames, 10000LL * 1000000, m_rate) + start, 0);
    AVPacket* packet = m_c->packet;
    if (av_new_packet(packet, bytes) < 0)
        return kErrMp4VideoWrite;
    std::memcpy(packet->data, data, static_cast<std::size_t>(bytes));
    packet->pts = av_rescale_q(at, micro, stream->time_base);
    packet->dts = packet->pts;
    packet->duration = av_rescale_q(std::max<std::int64_t>(duration, 0), micro, stream->time_base);
    packet->stream_index = stream->index;
    packet->flags |= AV_PKT_FLAG_KEY;
    // The muxer takes the packet's reference, also when it fails.
    return av_interleaved_write_frame(m_c->muxer, packet) < 0 ? kErrMp4VideoWrite : 0;
}

int CEncMp4::WriteAudio(const BYTE* pcm, int bytes)
{
    if (m_firstPass || !m_c || !m_c->audio || bytes <= 0)
        return 0;
    const int samples = bytes / 4;
    const auto* in = reinterpret_cast<const std::int16_t*>(pcm);
    std::vector<float> left(static_cast<std::size_t>(samples));
    std::vector<float> right(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = in[2 * i] / 32768.0f;
        right[i] = in[2 * i + 1] / 32768.0f;
    }
    void* planes[2] = {left.data(), right.data()};
    if (av_audio_fifo_write(m_c->audioFifo, planes, samples) < samples)
        return kErrMp4AudioWrite;
    const int frameSize = m_c->audio->frame_size;
    while (av_audio_fifo_size(m_c->audioFifo) >= frameSize)
        if (EncodeAudioFrame(frameSize) != 0)
            return kErrMp4AudioWrite;
    return 0;
}

// Encodes the next samples (per channel) waiting in the FIFO, each read once.
int CEncMp4::EncodeAudioFrame(int samples)
{
    AVFrame* frame = m_c->audioFrame;
    av_frame_unref(frame);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->nb_samples = samples;
    frame->sample_rate = m_audioRate;
    if (av_channel_layout_copy(&frame->ch_layout, &m_c->audio->ch_layout) < 0 ||
        av_frame_get_buffer(frame, 0) < 0 ||
        av_audio_fifo_read(m_c->audioFifo, reinterpret_cast<void**>(frame->data), samples) < samples)
        return -1;
    frame->pts = m_audioSamples;
    m_audioSamples += samples;
    return Encode(m_c->audio, frame, m_c->muxer, m_c->audioStream, m_c->packet);
}

int CEncMp4::EndPass()
{
    if (!m_c)
        return 0;
    if (!m_firstPass)
        return Finish();
    // The encoder writes the rest of its statistics as it closes.
    if (Encode(m_c->video, nullptr, nullptr, nullptr, m_c->packet) < 0)
        return kErrMp4EncoderSetup;
    avcodec_free_context(&m_c->video);
    m_firstPass = false;
    m_nFrames = 0;
    return OpenOutput();
}

int CEncMp4::Finish()
{
    if (!m_headerWritten)
        return 0;
    m_headerWritten = false;
    int e = 0;
    if (Encode(m_c->video, nullptr, m_c->muxer, m_c->videoStream, m_c->packet) < 0)
        e = kErrMp4VideoWrite;
    if (m_c->audio) {
        // The last, shorter frame; the encoder takes one of any length at the end.
        const int rest = av_audio_fifo_size(m_c->audioFifo);
        if ((rest > 0 && EncodeAudioFrame(rest) != 0) ||
            Encode(m_c->audio, nullptr, m_c->muxer, m_c->audioStream, m_c->packet) < 0)
            e = e ? e : kErrMp4AudioWrite;
    }
    if (av_write_trailer(m_c->muxer) < 0 || avio_closep(&m_c->muxer->pb) < 0)
        e = e ? e : kErrMp4Finish;
    return e;
}

int CEncMp4::Close()
{
    const int e = m_c ? Finish() : 0;
    m_c.reset();
    RemoveStats();
    m_firstPass = false;
    m_audioSamples = 0;
    m_nFrames = 0;
    return e;
}

void CEncMp4::RemoveStats()
{
    if (m_statsFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_statsFolder, ec);
    m_statsFolder.clear();
}
