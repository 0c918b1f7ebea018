#include "SubtitleDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>

std::vector<SubtitleBitmap> DecodeSubtitles(const std::string& path, int index, const std::string& palette)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        throw std::runtime_error(path + ": does not open");
    }
    std::vector<AVStream*> streams;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (fmt->streams[i]->codecpar->codec_id == AV_CODEC_ID_DVD_SUBTITLE)
            streams.push_back(fmt->streams[i]);
    std::stable_sort(streams.begin(), streams.end(),
                     [](const AVStream* a, const AVStream* b) { return a->id < b->id; });
    const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= static_cast<int>(streams.size()) || vi < 0) {
        avformat_close_input(&fmt);
        throw std::runtime_error(path + ": no such subtitle stream");
    }
    const AVStream* video = fmt->streams[vi];
    const double zero =
        video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time * av_q2d(video->time_base);
    const AVStream* st = streams[static_cast<std::size_t>(index)];
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, st->codecpar);
    AVDictionary* options = nullptr;
    if (!palette.empty())
        av_dict_set(&options, "palette", palette.c_str(), 0);
    avcodec_open2(c, codec, &options);
    av_dict_free(&options);

    std::vector<SubtitleBitmap> out;
    AVPacket* pkt = av_packet_alloc();
    while (av_read_frame(fmt, pkt) >= 0) {
        AVSubtitle sub{};
        int got = 0;
        if (pkt->stream_index == st->index && avcodec_decode_subtitle2(c, &sub, &got, pkt) >= 0 && got) {
            const double at = pkt->pts * av_q2d(st->time_base) - zero;
            if (!out.empty() && out.back().end > at + sub.start_display_time / 1000.0)
                out.back().end = at + sub.start_display_time / 1000.0;
            if (sub.num_rects > 0 && sub.rects[0]->type == SUBTITLE_BITMAP) {
                const AVSubtitleRect* r = sub.rects[0];
                SubtitleBitmap b;
                b.start = at + sub.start_display_time / 1000.0;
                b.end = sub.end_display_time != 0 && sub.end_display_time != UINT32_MAX
                            ? at + sub.end_display_time / 1000.0
                            : INFINITY;
                b.x = r->x;
                b.y = r->y;
                b.width = r->w;
                b.height = r->h;
                b.forced = (r->flags & AV_SUBTITLE_FLAG_FORCED) != 0;
                const auto* colours = reinterpret_cast<const std::uint32_t*>(r->data[1]);
                for (int y = 0; y < r->h; ++y)
                    for (int x = 0; x < r->w; ++x)
                        b.argb.push_back(colours[r->data[0][y * r->linesize[0] + x]]);
                out.push_back(std::move(b));
            }
            avsubtitle_free(&sub);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    avformat_close_input(&fmt);
    return out;
}

void BurnReference(std::vector<Picture>& pictures, double frameSeconds,
                   const std::vector<SubtitleBitmap>& subs, bool forcedOnly)
{
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const double t = static_cast<double>(i) * frameSeconds + 1e-6;
        Picture& p = pictures[i];
        for (const SubtitleBitmap& s : subs) {
            if (t < s.start || t >= s.end || (forcedOnly && !s.forced))
                continue;
            for (int y = std::max(s.y, 0); y < std::min(s.y + s.height, p.height); ++y)
                for (int x = std::max(s.x, 0); x < std::min(s.x + s.width, p.width); ++x) {
                    const std::uint32_t v = s.argb[static_cast<std::size_t>((y - s.y) * s.width + (x - s.x))];
                    const unsigned a = v >> 24;
                    std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
                    for (int c = 0; c < 3; ++c) // red, green, blue
                        px[c] = static_cast<std::uint8_t>(
                            (((v >> (16 - 8 * c)) & 0xFF) * a + px[c] * (255 - a) + 127) / 255);
                }
        }
    }
}
