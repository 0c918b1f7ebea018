#include "PictureSpan.h"

#include "Container.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr AVRational kClock{1, 90000};
constexpr int kFirstPackets = 16;               // enough to pass the leading pictures of a group
constexpr std::int64_t kTailBytes = 512 * 1024; // holds the last pictures of a program stream
// Times beyond this (years) come from damaged packets and are passed over.
constexpr std::int64_t kLongest = std::int64_t{1} << 40;

struct Input {
    AVFormatContext* fmt = nullptr;
    ~Input() { avformat_close_input(&fmt); }
};

int VideoIndex(const AVFormatContext* fmt, int known)
{
    if (known >= 0)
        return known;
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return static_cast<int>(i);
    return -1;
}
} // namespace

bool ReadPictureSpan(const std::string& path, PictureSpan& span)
{
    Input in;
    if (avformat_open_input(&in.fmt, ("file:" + path).c_str(), FileContainerFormat(path), nullptr) < 0)
        return false;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return false;
    int video = -1;
    std::int64_t first = INT64_MAX;
    for (int seen = 0; seen < kFirstPackets && av_read_frame(in.fmt, pkt) >= 0; av_packet_unref(pkt)) {
        video = VideoIndex(in.fmt, video);
        if (pkt->stream_index != video || pkt->pts == AV_NOPTS_VALUE || std::llabs(pkt->pts) > kLongest)
            continue;
        first = std::min(first, av_rescale_q(pkt->pts, in.fmt->streams[video]->time_base, kClock));
        ++seen;
    }
    av_packet_unref(pkt);
    std::int64_t end = INT64_MIN;
    const std::int64_t size = avio_size(in.fmt->pb);
    if (video >= 0 && first != INT64_MAX &&
        avformat_seek_file(in.fmt, -1, 0, std::max<std::int64_t>(0, size - kTailBytes), size,
                           AVSEEK_FLAG_BYTE) >= 0) {
        const AVStream* st = in.fmt->streams[video];
        const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        const std::int64_t frame = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), kClock) : 0;
        for (; av_read_frame(in.fmt, pkt) >= 0; av_packet_unref(pkt)) {
            if (pkt->stream_index != video || pkt->pts == AV_NOPTS_VALUE)
                continue;
            const std::int64_t length =
                pkt->duration > 0 ? av_rescale_q(pkt->duration, st->time_base, kClock) : frame;
            end = std::max(end, av_rescale_q(pkt->pts, st->time_base, kClock) + length);
        }
    }
    av_packet_free(&pkt);
    if (first == INT64_MAX || end == INT64_MIN)
        return false;
    span.first = first;
    span.end = end;
    return true;
}
