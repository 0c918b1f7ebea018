// Turns DIB pictures (24 or 32-bit, rows bottom-up) into the encoder's frames: converted to the
// encoder's pixel format, with an odd side padded to the coded size by repeating the last column or
// row. Shared by the compressor stand-in, the MP4/Matroska writer and the WMV writer's planes. One
// owner thread.
#pragma once

#include "DibView.h"
#include "JpegYuvFromDib.h"
#include "wintypes.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

class DibFrameConverter
{
  public:
    // A side made even by one more pixel: 4:2:0 encoders such as x264 code even sides only.
    static int EvenSide(int side) { return side + (side & 1); }

    DibFrameConverter() = default;
    DibFrameConverter(const DibFrameConverter&) = delete;
    DibFrameConverter& operator=(const DibFrameConverter&) = delete;
    ~DibFrameConverter();

    // Pictures of in's size and depth into frames of codedWidth x codedHeight (in's size, or one more
    // on an odd side). False when the converter or the frame cannot be made.
    bool Begin(const BITMAPINFOHEADER& in, AVPixelFormat pixels, int codedWidth, int codedHeight);
    // The converted picture, valid until the next call; null on failure. Its pts is left to the caller.
    AVFrame* Convert(const void* bits);
    void End();

  private:
    void PadLuma();

    bool m_jpeg = false;
    ChromaSampling m_sampling = ChromaSampling::k420;
    SwsContext* m_sws = nullptr;
    AVFrame* m_frame = nullptr;
    TopDownPicture m_topDown; // what libswscale reads from
    BITMAPINFOHEADER m_in{};
};
