// Video decoding into an RGB24 DIB: bottom-up BGR rows padded to 4 bytes, BT.601 limited range
// expanded to full range.
#pragma once

#include "Deinterlacer.h"
#include "DibView.h"
#include "pictrix.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// One decoded picture as the decoder hands it out, before conversion.
struct DecodedPicture {
    std::int64_t pts = AV_NOPTS_VALUE; // stream time base
    std::int64_t pos = -1;             // packet that carried the picture
    bool intra = false;
    bool bidir = false; // a B picture: shown before the anchor decoded ahead of it
};

class VideoPath
{
  public:
    VideoPath() = default;
    VideoPath(const VideoPath&) = delete;
    VideoPath& operator=(const VideoPath&) = delete;
    ~VideoPath();

    bool Open(const AVStream* stream);
    void Close();
    // Drops everything held inside the decoder (after a seek).
    void Flush();

    // PICTRIX_DEINT_*: the pictures taken from now on pass the Deinterlacer, or not. A change drops
    // what the filter holds. False for an unknown mode (nothing changes).
    bool SetDeinterlace(int mode);
    // One picture per field: twice the frame rate.
    bool FieldRate() const { return m_deinterlace == PICTRIX_DEINT_FIELDS; }

    // Sends a packet (null: the end of the data); false on a decoder failure that is not EAGAIN.
    bool Send(const AVPacket* pkt);
    // Takes the next decoded picture, if any, into frame.
    bool Receive(AVFrame* frame, DecodedPicture& picture);
    // Takes a decoded picture (its reference moves out of frame) as the latest one; false when it has
    // no pixels. Its DIB is made when first asked for: pictures nobody looks at are never converted.
    bool Take(AVFrame* frame);

    const PictrixBitmapHeader& Header() const { return m_header; }
    // The latest picture's DIB; null when there is none or it cannot be converted.
    unsigned char* Bits();
    // The latest picture's planes, when they are what Bits starts from: 8-bit 4:2:0, BT.601 video
    // range, even sides.
    bool Planes(PictrixPlanes* planes) const;
    void ClearPicture();
    // Frame rate of the sequence header, 0/1 before the first picture.
    AVRational FrameRate() const;
    // Bit rate of the sequence header in bit/s, 0 when unknown.
    std::int64_t HeaderBitRate() const;

  private:
    bool Convert(const AVFrame* frame);
    // The next picture of the deinterlacer, feeding it from the decoder as it asks.
    bool ReceiveDeinterlaced(AVFrame* frame);

    AVCodecContext* m_ctx = nullptr;
    AVFrame* m_latest = nullptr; // the latest picture as decoded
    bool m_converted = false;    // m_bits holds m_latest
    SwsContext* m_sws = nullptr;
    const SwsContext* m_swsConfigured = nullptr; // context whose colour details are set
    int m_swsKey = -1;
    TopDownPicture m_topDown; // what libswscale writes into
    std::vector<unsigned char> m_bits;
    PictrixBitmapHeader m_header{};
    int m_deinterlace = PICTRIX_DEINT_NONE;
    Deinterlacer m_deinterlacer;
    AVFrame* m_decoded = nullptr; // a frame on its way into m_deinterlacer
};
