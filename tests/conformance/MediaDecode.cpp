#include "MediaDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{

struct InputFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct GraphFree {
    void operator()(AVFilterGraph* g) const { avfilter_graph_free(&g); }
};

using InputPtr = std::unique_ptr<AVFormatContext, InputFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;

[[noreturn]] void Fail(const std::string& path, const std::string& what)
{
    throw std::runtime_error(path + ": " + what);
}

bool FullRange(const AVFrame* f)
{
    switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
        return true;
    default:
        return f->color_range == AVCOL_RANGE_JPEG;
    }
}

// The decoder component's conversion: bicubic, BT.709 when the stream says so and BT.601 otherwise,
// video range expanded.
Picture ToRgb(const AVFrame* f)
{
    SwsContext* sws = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width,
                                     f->height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        throw std::runtime_error("no conversion from " +
                                 std::string(av_get_pix_fmt_name(static_cast<AVPixelFormat>(f->format))));
    const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    sws_setColorspaceDetails(sws, sws_getCoefficients(space), FullRange(f) ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    Picture p;
    p.width = f->width;
    p.height = f->height;
    // Room after the last row: libswscale writes whole blocks.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(f->width * 3 + 64) * f->height + 64);
    std::uint8_t* dst[4] = {padded.data(), nullptr, nullptr, nullptr};
    const int pitch[4] = {f->width * 3 + 64, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, f->height, dst, pitch);
    sws_freeContext(sws);
    p.rgb.resize(static_cast<std::size_t>(f->width) * 3 * f->height);
    for (int y = 0; y < f->height; ++y)
        std::copy_n(padded.data() + static_cast<std::size_t>(y) * pitch[0], f->width * 3,
                    p.rgb.data() + static_cast<std::size_t>(y) * f->width * 3);
    return p;
}

CodecPtr OpenDecoder(const std::string& path, const AVStream* st)
{
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    CodecPtr c(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!c || avcodec_parameters_to_context(c.get(), st->codecpar) < 0)
        Fail(path, "no decoder");
    c->pkt_timebase = st->time_base;
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        Fail(path, "decoder does not open");
    return c;
}

// FFmpeg's filters between the video decoder and the pictures, as the command line's -vf gives them.
class PictureFilter
{
  public:
    PictureFilter(const std::string& path, const AVCodecContext* c, AVRational timeBase, AVRational frameRate,
                  const std::string& description)
        : m_graph(avfilter_graph_alloc())
    {
        const std::string args =
            "video_size=" + std::to_string(c->width) + "x" + std::to_string(c->height) +
            ":pix_fmt=" + std::to_string(c->pix_fmt) + ":time_base=" + std::to_string(timeBase.num) + "/" +
            std::to_string(timeBase.den) + ":frame_rate=" + std::to_string(frameRate.num) + "/" +
            std::to_string(frameRate.den) + ":pixel_aspect=1/1";
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        bool built = m_graph && outputs && inputs &&
                     avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in",
                                                  args.c_str(), nullptr, m_graph.get()) >= 0 &&
                     avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                                  nullptr, m_graph.get()) >= 0;
        if (built) {
            outputs->name = av_strdup("in");
            outputs->filter_ctx = m_source;
            inputs->name = av_strdup("out");
            inputs->filter_ctx = m_sink;
            built = avfilter_graph_parse_ptr(m_graph.get(), description.c_str(), &inputs, &outputs,
                                             nullptr) >= 0 &&
                    avfilter_graph_config(m_graph.get(), nullptr) >= 0;
        }
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (!built)
            Fail(path, "no filter " + description);
    }
    // Sends frame (null: the end) and hands every picture that comes out to take.
    template <typename Take> void Run(AVFrame* frame, Take take)
    {
        if (frame)
            frame->pts = frame->best_effort_timestamp;
        if (av_buffersrc_write_frame(m_source, frame) < 0)
            return;
        FramePtr out(av_frame_alloc());
        while (av_buffersink_get_frame(m_sink, out.get()) >= 0) {
            take(out.get());
            av_frame_unref(out.get());
        }
    }
    double FrameSeconds() const
    {
        const AVRational fr = av_buffersink_get_frame_rate(m_sink);
        return fr.num > 0 ? av_q2d(av_inv_q(fr)) : 0;
    }

  private:
    GraphPtr m_graph;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
};

struct RawSound {
    double start = 0; // seconds, the stream's clock
    std::vector<float> samples;
    bool started = false;
};

class SoundSink
{
  public:
    SoundSink(const std::string& path, AVCodecContext* c, int rate) : m_rate(rate ? rate : c->sample_rate)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        // 16-bit, as the decoder component gives its sound: the downmix then keeps its level.
        if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, m_rate, &c->ch_layout, c->sample_fmt,
                                c->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0)
            Fail(path, "no resampler");
        m_swr.reset(swr);
    }
    int Rate() const { return m_rate; }
    void Take(const AVFrame* f, double time, RawSound& out)
    {
        // The first frame with a time dates the frames before it too.
        if (!out.started && time == time) {
            out.start = time - static_cast<double>(out.samples.size() / 2) / m_rate;
            out.started = true;
        }
        Convert(const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples, out);
    }
    void Flush(RawSound& out) { Convert(nullptr, 0, out); }

  private:
    void Convert(const std::uint8_t** in, int count, RawSound& out)
    {
        const int room = swr_get_out_samples(m_swr.get(), count) + 16;
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(room) * 2);
        std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(pcm.data())};
        const int got = swr_convert(m_swr.get(), dst, room, in, count);
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(got, 0)) * 2; ++i)
            out.samples.push_back(pcm[i] / 32768.0f);
    }
    int m_rate;
    SwrPtr m_swr;
};

struct FileDecode {
    Decoded decoded;
    double firstPicture = NAN; // seconds
    RawSound sound;
};

double Seconds(std::int64_t ts, AVRational tb)
{
    return ts == AV_NOPTS_VALUE ? NAN : ts * av_q2d(tb);
}

FileDecode Decode(const std::string& path, int rate, const std::string& videoFilter)
{
    av_log_set_level(AV_LOG_ERROR); // the figures are the report, not the libraries' notes
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        Fail(path, "does not open");
    InputPtr input(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0)
        Fail(path, "no stream information");
    const int vi = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int ai = -1;
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (raw->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ai < 0)
            ai = static_cast<int>(i);
    CodecPtr video = vi >= 0 ? OpenDecoder(path, raw->streams[vi]) : nullptr;
    CodecPtr audio = ai >= 0 ? OpenDecoder(path, raw->streams[ai]) : nullptr;
    std::unique_ptr<SoundSink> sink = audio ? std::make_unique<SoundSink>(path, audio.get(), rate) : nullptr;

    FileDecode out;
    AVRational fr{0, 1};
    if (vi >= 0) {
        fr = raw->streams[vi]->avg_frame_rate.num > 0 ? raw->streams[vi]->avg_frame_rate
                                                      : raw->streams[vi]->r_frame_rate;
        out.decoded.frameSeconds = fr.num > 0 ? av_q2d(av_inv_q(fr)) : 0;
    }
    std::unique_ptr<PictureFilter> filter =
        video && !videoFilter.empty()
            ? std::make_unique<PictureFilter>(path, video.get(), raw->streams[vi]->time_base, fr, videoFilter)
            : nullptr;
    const auto takePicture = [&](const AVFrame* f) { out.decoded.pictures.push_back(ToRgb(f)); };
    FramePtr frame(av_frame_alloc());
    PacketPtr pkt(av_packet_alloc());
    const auto drain = [&](AVCodecContext* c, int index) {
        while (avcodec_receive_frame(c, frame.get()) >= 0) {
            const double time = Seconds(frame->best_effort_timestamp, raw->streams[index]->time_base);
            if (index == vi) {
                if (out.firstPicture != out.firstPicture)
                    out.firstPicture = time;
                if (filter)
                    filter->Run(frame.get(), takePicture);
                else
                    takePicture(frame.get());
            } else {
                sink->Take(frame.get(), time, out.sound);
            }
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(raw, pkt.get()) >= 0) {
        AVCodecContext* c = pkt->stream_index == vi   ? video.get()
                            : pkt->stream_index == ai ? audio.get()
                                                      : nullptr;
        if (c && avcodec_send_packet(c, pkt.get()) >= 0)
            drain(c, pkt->stream_index);
        av_packet_unref(pkt.get());
    }
    if (video) {
        avcodec_send_packet(video.get(), nullptr);
        drain(video.get(), vi);
    }
    if (filter) {
        filter->Run(nullptr, takePicture);
        out.decoded.frameSeconds = filter->FrameSeconds();
    }
    if (audio) {
        avcodec_send_packet(audio.get(), nullptr);
        drain(audio.get(), ai);
        sink->Flush(out.sound);
        out.decoded.sound.rate = sink->Rate();
    }
    return out;
}

// Writes sound into timeline from frame `at` on, only where nothing is yet.
void Place(const std::vector<float>& sound, std::int64_t at, std::vector<float>& timeline,
           std::vector<bool>& filled)
{
    const std::int64_t frames = static_cast<std::int64_t>(sound.size() / 2);
    if (at + frames > static_cast<std::int64_t>(filled.size())) {
        filled.resize(static_cast<std::size_t>(at + frames), false);
        timeline.resize(filled.size() * 2, 0.0f);
    }
    for (std::int64_t i = std::max<std::int64_t>(0, -at); i < frames; ++i) {
        const auto t = static_cast<std::size_t>(at + i);
        if (filled[t])
            continue;
        filled[t] = true;
        timeline[2 * t] = sound[2 * static_cast<std::size_t>(i)];
        timeline[2 * t + 1] = sound[2 * static_cast<std::size_t>(i) + 1];
    }
}

} // namespace

Decoded DecodeFile(const std::string& path, int rate, const std::string& videoFilter)
{
    return DecodeJoined({path}, rate, videoFilter);
}

Decoded DecodeJoined(const std::vector<std::string>& paths, int rate, const std::string& videoFilter)
{
    Decoded joined;
    std::vector<bool> filled;
    double pictureEnd = 0; // seconds of pictures before the file
    for (const std::string& path : paths) {
        FileDecode file = Decode(path, rate, videoFilter);
        if (joined.frameSeconds == 0)
            joined.frameSeconds = file.decoded.frameSeconds;
        if (file.decoded.sound.rate) {
            joined.sound.rate = file.decoded.sound.rate;
            const double origin =
                file.firstPicture == file.firstPicture ? file.firstPicture : file.sound.start;
            const double at = pictureEnd + (file.sound.start - origin);
            Place(file.sound.samples, std::llround(at * joined.sound.rate), joined.sound.samples, filled);
        }
        pictureEnd += static_cast<double>(file.decoded.pictures.size()) * file.decoded.frameSeconds;
        for (Picture& p : file.decoded.pictures)
            joined.pictures.push_back(std::move(p));
    }
    return joined;
}

std::vector<Picture> DecodeImages(const std::vector<std::string>& paths)
{
    std::vector<Picture> pictures;
    for (const std::string& path : paths) {
        FileDecode file = Decode(path, 0, {});
        if (file.decoded.pictures.size() != 1)
            Fail(path, "not one picture");
        pictures.push_back(std::move(file.decoded.pictures.front()));
    }
    return pictures;
}
