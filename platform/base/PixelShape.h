// The shape of a frame's pixels, carried in its DIB header's resolution fields with their own
// meaning (pixels per metre across and down): a pixel is biYPelsPerMeter : biXPelsPerMeter as wide
// as it is tall. Fields of 0, or equal fields, mean square pixels or an unknown shape; writers then
// record no aspect.
#pragma once

#include "wintypes.h"

// Pixel width : height, in lowest terms of at most 65535 each (the JPEG density field's range).
struct PixelShape {
    int num = 0;
    int den = 0;
};

// num : den in lowest terms; 0:0 when square, or num or den <= 0.
PixelShape MakePixelShape(long long num, long long den);
// Sets the resolution fields for pixels num : den wide, near 72 dots per inch; num or den <= 0, or a
// square shape, clears them.
void SetPixelShape(BITMAPINFOHEADER& bih, long long num, long long den);
// The shape the header holds; false (and 0:0) when square or unknown.
bool GetPixelShape(const BITMAPINFOHEADER& bih, PixelShape& aspect);
// MakeDibHeader of the header's size with the header's pixel shape.
BITMAPINFOHEADER DibHeaderKeepingShape(const BITMAPINFOHEADER& bih);
