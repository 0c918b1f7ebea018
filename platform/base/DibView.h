// A picture buffer as rows of pixels, with the layout worked out in one place: width, height, bytes
// per pixel, row stride and orientation (DIB RGB rows run bottom-up, YUY2 and top-down copies run
// top-down). Who owns the bits: the caller; a view never frees them.
//
// Pictures meet FFmpeg in a TopDownPicture: libswscale and the codecs read and write whole SIMD
// blocks past a row's end, which is only safe when the rows run from the lowest address up and the
// block carries kDibTailPadding bytes after its last row. A view handed to FFmpeg with a negative
// stride is how a picture one row short of its buffer overran it.
#pragma once

#include "wintypes.h"

#include <cstddef>
#include <vector>

// FFmpeg's AV_INPUT_BUFFER_PADDING_SIZE; the FFmpeg users check that it still is.
constexpr std::size_t kDibTailPadding = 64;

struct DibView {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int stride = 0; // bytes from one row to the next in memory, always positive
    bool bottomUp = false;

    // The frame a header describes (RGB 16, 24 or 32 bit, bottom-up unless the height is negative; YUY2
    // top-down); bits null when the header is of another kind. Readers never write through it.
    static DibView Of(const BITMAPINFOHEADER& bih, const void* bits);

    // Picture row y counted from the top.
    BYTE* Row(int y) const
    {
        const int index = bottomUp ? height - 1 - y : y;
        return bits + static_cast<std::ptrdiff_t>(index) * stride;
    }
    int RowBytes() const { return width * bytesPerPixel; }
    std::size_t Bytes() const { return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height); }
};

// A picture's rows top-down in one block with kDibTailPadding after the last row; rows start on
// 64-byte boundaries.
class TopDownPicture
{
  public:
    // Room for height rows of rowBytes each; false when it cannot be had.
    bool Resize(int rowBytes, int height);
    BYTE* Data() { return m_bytes.data(); }
    const BYTE* Data() const { return m_bytes.data(); }
    int Pitch() const { return m_pitch; }

    // Copies the picture rows of a view of the same row size and height in, or out.
    void CopyFrom(const DibView& view);
    void CopyTo(const DibView& view) const;

  private:
    std::vector<BYTE> m_bytes;
    int m_pitch = 0;
    int m_rowBytes = 0;
    int m_height = 0;
};
