// The chosen DVD subtitle stream: its packets decoded by FFmpeg's dvdsub decoder into pictures with
// the time they are shown, and kept as they are for copying. Times are in the video's time base.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// One decoded subtitle: its pixels as 32-bit 0xAARRGGBB values, straight alpha, rows top-down.
struct SubtitleImage {
    std::int64_t start = 0;
    std::int64_t end = AV_NOPTS_VALUE; // shown until the next one when unknown
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool forced = false;
    std::vector<std::uint32_t> pixels;
};

// One packet as stored; duration 0 when the packet does not say.
struct SubtitlePacket {
    std::int64_t pts = AV_NOPTS_VALUE;
    std::int64_t duration = 0;
    std::vector<std::uint8_t> data;
};

class SubtitlePath
{
  public:
    SubtitlePath() = default;
    SubtitlePath(const SubtitlePath&) = delete;
    SubtitlePath& operator=(const SubtitlePath&) = delete;
    ~SubtitlePath();

    // The stream's palette when it carries one, else the default palette; width and height are the
    // video's, the area the subtitle pictures are placed in.
    bool Open(const AVStream* stream, AVRational videoTimeBase, int width, int height);
    void Close();
    bool IsOpen() const { return m_ctx != nullptr; }
    // Forgets what was read: the next packets come from elsewhere in the stream.
    void Reset();

    void Decode(const AVPacket* pkt);
    // The subtitle shown at time pts, null when none; earlier ones are dropped.
    std::shared_ptr<const SubtitleImage> VisibleAt(std::int64_t pts);
    // Moves the packets that begin before time `before` into out.
    void TakePackets(std::int64_t before, std::vector<SubtitlePacket>& out);
    // The stream's header as Matroska and FFmpeg's decoder read it: size and palette lines.
    const std::string& Header() const { return m_header; }

  private:
    void Keep(const AVSubtitle& sub, std::int64_t pts);

    AVCodecContext* m_ctx = nullptr;
    AVRational m_streamTimeBase{1, 90000};
    AVRational m_videoTimeBase{1, 90000};
    std::string m_header;
    std::deque<std::shared_ptr<SubtitleImage>> m_images;
    std::deque<SubtitlePacket> m_packets;
};

// The palette used when the stream carries none: the 16 colours FFmpeg's dvdsub encoder chooses
// from, so that subtitles it wrote keep their colours, as "palette:" text.
extern const char kDefaultSubtitlePalette[];
