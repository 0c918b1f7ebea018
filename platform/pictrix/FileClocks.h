// Puts the packets of the listed files on one timeline. A file recorded on its own starts its clock
// again, so its times jump back (or far ahead) where it begins: from its first timed packet on, every
// time of that file moves by one offset, and its first picture follows the previous file's last
// picture (its last sound, when only the sound is read). A file that continues the previous one's
// clock (a split series) keeps its times.
#pragma once

#include "PictureSpan.h"

#include <cstdint>
#include <functional>
#include <map>

extern "C" {
#include <libavcodec/packet.h>
}

class FileClocks
{
  public:
    // The base to give for a packet without a position: the parser's second and later frames of one
    // stored packet have none, and belong to the file of the first.
    static constexpr std::uint64_t kSameFile = ~std::uint64_t{0};

    // Where the pictures of the file at a base lie on its own clock; false when unknown.
    using SpanSource = std::function<bool(std::uint64_t fileBase, PictureSpan& span)>;

    explicit FileClocks(SpanSource spans = {}) : m_spans(std::move(spans)) {}

    // A new run: the file it starts in keeps its times.
    void Reset();
    // Moves pkt's times onto the joined timeline. fileBase: base of the file that holds the packet;
    // tb: the packet's time base; picture: a video packet; duration: its length when it states none
    // (tb units). True for the first timed packet of a file whose clock starts again: the decoders
    // must give out everything they hold before they take it.
    bool Join(AVPacket* pkt, std::uint64_t fileBase, AVRational tb, bool picture, std::int64_t duration);

  private:
    static constexpr std::int64_t kNone = INT64_MIN;

    SpanSource m_spans;
    bool m_started = false;
    std::uint64_t m_previousBase = 0;
    bool m_timed = false;                     // the current file has given a time
    bool m_pictures = false;                  // the current file has given a picture
    std::uint64_t m_base = 0;                 // base of the current file
    std::int64_t m_offset = 0;                // added to the current file's times, 90 kHz units
    std::int64_t m_end = kNone;               // end of the previous file on the joined timeline
    std::int64_t m_pictureEnd = kNone;        // end of the latest picture
    std::int64_t m_packetEnd = kNone;         // end of the latest packet
    std::map<int, std::int64_t> m_streamEnds; // end of each stream's latest packet
};
