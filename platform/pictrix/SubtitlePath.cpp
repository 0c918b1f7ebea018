/*
 * Decodes one DVD subtitle stream with FFmpeg's dvdsub decoder, keeping each packet in two forms.
 * The raw bytes go to a packet queue for copying, and the decoded pictures go to an image queue.
 * Open must succeed before Decode does anything, and Reset empties both queues and flushes the
 * decoder after a jump. VisibleAt and TakePackets consume the queues front first, so callers ask
 * for times in increasing order; all times are rescaled to the video's time base.
 */
#include "SubtitlePath.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/opt.h>
}

const char kDefaultSubtitlePalette[] = "000000,0000ff,00ff00,ff0000,ffff00,ff00ff,00ffff,ffffff,"
                                       "808000,8080ff,800080,80ff80,008080,ff8080,555555,aaaaaa";

namespace
{
// The "palette:" line of an idx-style header, the form Matroska keeps it in.
std::string HeaderPalette(const char* commas)
{
    // A space follows each comma, so "a,b" becomes "palette: a, b" plus a newline.
    std::string line = "palette: ";
    for (const char* c = commas; *c; ++c) {
        line += *c;
        if (*c == ',')
            line += ' ';
    }
    return line + "\n";
}
} // namespace

SubtitlePath::~SubtitlePath()
{
    Close();
}

bool SubtitlePath::Open(const AVStream* stream, AVRational videoTimeBase, int width, int height)
{
    // Reopening first frees any previous decoder and clears the queues.
    Close();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    m_ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!m_ctx)
        return false;
    const AVCodecParameters* par = stream->codecpar;
    // A palette is taken from the stream only when its extradata contains "palette:" text;
    // otherwise the default one is used.
    const bool ownPalette = par->extradata_size > 0 &&
                            std::strstr(reinterpret_cast<const char*>(par->extradata), "palette:") != nullptr;
    if (ownPalette) {
        avcodec_parameters_to_context(m_ctx, par);
        m_header.assign(reinterpret_cast<const char*>(par->extradata),
                        static_cast<std::size_t>(par->extradata_size));
        // Anything from the first NUL on is cut, so the header holds only the text.
        m_header.erase(std::find(m_header.begin(), m_header.end(), '\0'), m_header.end());
    } else {
        // The decoder gets the default palette through its private option, and the header is built
        // from the video size.
        av_opt_set(m_ctx->priv_data, "palette", kDefaultSubtitlePalette, 0);
        m_header = "size: " + std::to_string(width) + "x" + std::to_string(height) + "\n" +
                   HeaderPalette(kDefaultSubtitlePalette);
    }
    // Tells the decoder which time base packet times use.
    m_ctx->pkt_timebase = stream->time_base;
    if (avcodec_open2(m_ctx, codec, nullptr) < 0) {
        Close();
        return false;
    }
    m_streamTimeBase = stream->time_base;
    m_videoTimeBase = videoTimeBase;
    return true;
}

void SubtitlePath::Close()
{
    avcodec_free_context(&m_ctx);
    m_header.clear();
    Reset();
}

void SubtitlePath::Reset()
{
    m_images.clear();
    m_packets.clear();
    if (m_ctx)
        avcodec_flush_buffers(m_ctx);
}

void SubtitlePath::Decode(const AVPacket* pkt)
{
    if (!m_ctx || pkt->pts == AV_NOPTS_VALUE)
        return;
    // With stream base 1/90000 and video base 1/25, pts 90000 becomes 25.
    const std::int64_t pts = av_rescale_q(pkt->pts, m_streamTimeBase, m_videoTimeBase);
    SubtitlePacket copy;
    copy.pts = pts;
    copy.data.assign(pkt->data, pkt->data + pkt->size);
    AVSubtitle sub{};
    int got = 0;
    if (avcodec_decode_subtitle2(m_ctx, &sub, &got, const_cast<AVPacket*>(pkt)) >= 0 && got) {
        // End times of 0 or UINT32_MAX are taken as unknown, and the duration then stays 0.
        // Otherwise it is the millisecond span rescaled: 0 to 2000 ms at 1/90000 gives 180000.
        if (sub.end_display_time != 0 && sub.end_display_time != UINT32_MAX)
            copy.duration = av_rescale_q(sub.end_display_time - sub.start_display_time, AVRational{1, 1000},
                                         m_videoTimeBase);
        Keep(sub, pts);
        avsubtitle_free(&sub);
    }
    // The raw packet is kept even when decoding fails or yields no subtitle.
    m_packets.push_back(std::move(copy));
}

// The rectangles of one subtitle merged into one picture over their bounding box.
void SubtitlePath::Keep(const AVSubtitle& sub, std::int64_t pts)
{
    SubtitleImage image;
    image.start = pts + av_rescale_q(sub.start_display_time, AVRational{1, 1000}, m_videoTimeBase);
    if (sub.end_display_time != 0 && sub.end_display_time != UINT32_MAX)
        image.end = pts + av_rescale_q(sub.end_display_time, AVRational{1, 1000}, m_videoTimeBase);
    // The box starts at the first bitmap rectangle and grows to cover each later one.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        const AVSubtitleRect* r = sub.rects[i];
        if (r->type != SUBTITLE_BITMAP || r->w <= 0 || r->h <= 0)
            continue;
        left = any ? std::min(left, r->x) : r->x;
        top = any ? std::min(top, r->y) : r->y;
        right = any ? std::max(right, r->x + r->w) : r->x + r->w;
        bottom = any ? std::max(bottom, r->y + r->h) : r->y + r->h;
        any = true;
        image.forced = image.forced || (r->flags & AV_SUBTITLE_FLAG_FORCED) != 0;
    }
    // A subtitle without pictures ends the one shown before.
    if (!m_images.empty() && (m_images.back()->end == AV_NOPTS_VALUE || m_images.back()->end > image.start))
        m_images.back()->end = image.start;
    // A subtitle with no bitmap area adds no image, though it has already ended the previous one.
    if (!any)
        return;
    image.x = left;
    image.y = top;
    image.width = right - left;
    image.height = bottom - top;
    // Zero pixels have zero alpha, so gaps between rectangles stay transparent.
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        const AVSubtitleRect* r = sub.rects[i];
        if (r->type != SUBTITLE_BITMAP || r->w <= 0 || r->h <= 0)
            continue;
        // data[0] holds one palette index per pixel, and data[1] holds the 32-bit colours they
        // select.
        const auto* palette = reinterpret_cast<const std::uint32_t*>(r->data[1]);
        for (int y = 0; y < r->h; ++y) {
            const std::uint8_t* src = r->data[0] + static_cast<std::ptrdiff_t>(y) * r->linesize[0];
            // Each rectangle is placed relative to the box: a rectangle at 100,400 in a box
            // starting at 80,380 lands at column 20, row 20.
            std::uint32_t* dst =
                image.pixels.data() +
                static_cast<std::size_t>(r->y - top + y) * static_cast<std::size_t>(image.width) +
                (r->x - left);
            for (int x = 0; x < r->w; ++x)
                dst[x] = palette[src[x]];
        }
    }
    m_images.push_back(std::make_shared<SubtitleImage>(std::move(image)));
}

std::shared_ptr<const SubtitleImage> SubtitlePath::VisibleAt(std::int64_t pts)
{
    // The front image is dropped once it has ended by pts or once the next one has started. With
    // starts at 10 and 50 and pts 60, the first is dropped.
    while (!m_images.empty() && ((m_images.front()->end != AV_NOPTS_VALUE && m_images.front()->end <= pts) ||
                                 (m_images.size() > 1 && m_images[1]->start <= pts)))
        m_images.pop_front();
    // Before the front image's start, nothing is shown.
    if (m_images.empty() || m_images.front()->start > pts)
        return nullptr;
    return m_images.front();
}

void SubtitlePath::TakePackets(std::int64_t before, std::vector<SubtitlePacket>& out)
{
    // Packets leave in the order they were decoded, stopping at the first one not before the
    // limit.
    while (!m_packets.empty() && m_packets.front().pts < before) {
        out.push_back(std::move(m_packets.front()));
        m_packets.pop_front();
    }
}
