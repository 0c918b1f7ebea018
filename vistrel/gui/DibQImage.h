// Pictures of the platform's DIB layout (RGB24: blue, green, red; rows bottom-up, 4-byte stride) as
// QImages (top-down, Qt's BGR888). The images own copies of the pixels. Any thread.
#pragma once

#include "wintypes.h"

#include <QImage>

#include <cstddef>

// The picture that bits and header describe; a null image for other formats or sizes below 1 x 1.
QImage ImageOfDib(const BYTE* bits, const BITMAPINFOHEADER& header);
// A packed DIB (40-byte header, then the bits) of the given size; a null image when it is shorter
// than its header says.
QImage ImageOfPackedDib(const BYTE* block, std::size_t bytes);
