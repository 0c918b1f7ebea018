#include "FileClocks.h"

#include <algorithm>
#include <limits>

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace
{
constexpr AVRational kClock{1, 90000};
// A following file continues the clock when its first time lies this close to where the same stream
// ended (a stream's times follow on frame by frame), or, for a stream the run has not read yet, to the
// previous file's end (the multiplexer's delay between the streams stays below it).
constexpr std::int64_t kSameStream = 90000 / 4;
constexpr std::int64_t kOtherStream = 90000;

// Damaged streams carry any times: the sums saturate instead of overflowing.
std::int64_t Sum(std::int64_t a, std::int64_t b)
{
    const __int128 sum = static_cast<__int128>(a) + b;
    return static_cast<std::int64_t>(std::clamp<__int128>(sum, std::numeric_limits<std::int64_t>::min() + 1,
                                                          std::numeric_limits<std::int64_t>::max()));
}

bool Near(std::int64_t a, std::int64_t b, std::int64_t limit)
{
    const __int128 d = static_cast<__int128>(a) - b;
    return d <= limit && d >= -limit;
}

std::int64_t OnClock(std::int64_t time, AVRational tb, std::int64_t offset)
{
    return Sum(av_rescale_q(time, tb, kClock), offset);
}

std::int64_t Shift(std::int64_t time, std::int64_t offset, AVRational tb)
{
    return time == AV_NOPTS_VALUE || offset == 0 ? time : Sum(time, av_rescale_q(offset, kClock, tb));
}
} // namespace

void FileClocks::Reset()
{
    *this = FileClocks{std::move(m_spans)};
}

bool FileClocks::Join(AVPacket* pkt, std::uint64_t fileBase, AVRational tb, bool picture,
                      std::int64_t duration)
{
    if (!m_started || (fileBase != kSameFile && fileBase != m_base)) {
        if (m_started && m_base != kSameFile) {
            m_previousBase = m_base;
            m_end = m_pictures ? m_pictureEnd : m_packetEnd;
            m_timed = false;
            m_pictures = false;
        }
        m_started = true;
        m_base = fileBase;
    }
    const std::int64_t time = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (time == AV_NOPTS_VALUE)
        return false;
    const std::int64_t order = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts; // grows frame by frame
    bool restarts = false;
    if (!m_timed) {
        m_timed = true;
        const std::int64_t at = OnClock(time, tb, m_offset);
        const auto stream = m_streamEnds.find(pkt->stream_index);
        const bool continues = stream != m_streamEnds.end()
                                   ? Near(OnClock(order, tb, m_offset), stream->second, kSameStream)
                                   : Near(at, m_end, kOtherStream);
        if (m_end != kNone && !continues) {
            // The new file's first picture follows the previous file's last; without the spans,
            // its first time follows what was read of the previous file.
            PictureSpan before, now;
            if (m_spans && m_spans(m_previousBase, before) &&
                m_spans(fileBase == kSameFile ? m_base : fileBase, now))
                m_offset = Sum(m_offset, Sum(before.end, -now.first));
            else
                m_offset = Sum(m_offset, Sum(m_end, -at));
            restarts = true;
        }
    }
    pkt->pts = Shift(pkt->pts, m_offset, tb);
    pkt->dts = Shift(pkt->dts, m_offset, tb);
    const std::int64_t length = pkt->duration > 0 ? pkt->duration : std::max<std::int64_t>(duration, 0);
    const std::int64_t end = OnClock(Sum(time, length), tb, m_offset);
    m_packetEnd = std::max(m_packetEnd, end);
    m_streamEnds[pkt->stream_index] = OnClock(Sum(order, length), tb, m_offset);
    if (picture) {
        m_pictures = true;
        m_pictureEnd = std::max(m_pictureEnd, end);
    }
    return restarts;
}
