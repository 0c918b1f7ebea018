// Clipping and resizing step of the filter chain, RGB24 and YUY2, in 8.8 fixed point.
//
// SetClipRect stores the part of the source picture to use (ClipRect.h: left, top inclusive, right,
// bottom exclusive, counted from the top-left corner); ApplyResize scales that part to the destination
// header's biWidth x biHeight (only those two fields are read) into dst, a different block of at
// least the destination image size, and returns dst. Row padding of RGB24 destinations is not
// written. Null, with nothing written, for an unsupported or empty source header, a destination
// size below 1 x 1, a clip that is empty or reaches outside the picture (also before any
// SetClipRect), a YUY2 source or destination of odd width, or a failed work-buffer allocation.
//
// The form with dstBytes refuses (null, nothing written) a destination image larger than the
// dst block, so a block sized for another output size is never overrun.
//
// ResizeToGlobal builds a packed DIB (40-byte header + RGB24 bits) for the clipboard in a block from
// the C heap: the caller's block when given (at least 40 + destination image size bytes), a new
// zero-filled one otherwise. The block returned belongs to the caller (std::free); on failure null
// is returned, a block made here is freed, and the caller's block stays the caller's, unchanged.
//
// The object keeps work buffers sized for the last source and destination widths, so steady use
// allocates nothing. One thread per object.
#pragma once

#include "ClipRect.h"
#include "MemBuff.h"
#include "wintypes.h"

#include <cstddef>

// Horizontal source position of one destination pixel, with its two weights also in single
// precision for the vector path.
struct CImgResizeTap {
    int x0;       // left source pixel
    int wx;       // weight of the pixel right of it, 0 to 255
    float wLeft;  // 256 - wx
    float wRight; // wx
};

class CImgResize
{
  public:
    CImgResize();
    virtual ~CImgResize();

    void SetClipRect(const ClipRect& clip);
    const ClipRect& GetClipRect() const { return m_clip; }

    BYTE* ApplyResize(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                      const BITMAPINFOHEADER* dstHeader);
    BYTE* ApplyResize(const BYTE* src, BYTE* dst, std::size_t dstBytes, const BITMAPINFOHEADER* srcHeader,
                      const BITMAPINFOHEADER* dstHeader);
    BYTE* ResizeToGlobal(BYTE* block, const BYTE* src, BITMAPINFOHEADER* srcHeader,
                         const BITMAPINFOHEADER* dstHeader);

  private:
    using Tap = CImgResizeTap;

    BYTE* ResizeRgb24(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                      const BITMAPINFOHEADER* dstHeader);
    BYTE* ResizeYuy2(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                     const BITMAPINFOHEADER* dstHeader);
    const Tap* MakeTaps(int n, int left, double sx);

    ClipRect m_clip;
    CMemBuffBase<unsigned int> m_line; // one source row interpolated vertically, last pixel repeated
    CMemBuffBase<Tap> m_taps;          // horizontal source position of every destination pixel
};
