// The pixel shape of the output pictures, so that files keep the source's display shape.
#pragma once

#include "ClipRect.h"
#include "PixelShape.h"

#include <string>

// The source picture (pictureWidth x pictureHeight) shows at the display aspect dar, as the decoder
// names it ("16:9", "4:3", "2.21:1"); the clip of it is resized to outWidth x outHeight. A shape
// within 1 % of square (the size already has the display's shape), a clip or size of nothing, or
// an aspect text that does not read as two positive numbers gives 0:0.
PixelShape OutputPixelShape(const std::wstring& dar, int pictureWidth, int pictureHeight,
                            const ClipRect& clip, int outWidth, int outHeight);
