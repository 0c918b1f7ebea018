// Frame layouts: RGB24 (BGR, bottom-up, rows padded to 4 bytes) and YUY2 (top-down, no padding).
// A frame is a pointer to bits plus a BITMAPINFOHEADER; consumers tell the layouts apart by the
// header alone. A packed DIB is one block: the 40-byte header followed by RGB24 bits.
#pragma once

#include "wintypes.h"

enum class FrameLayout { Unsupported, Rgb24, Yuy2 };

FrameLayout GetFrameLayout(const BITMAPINFOHEADER& bih);

constexpr int Rgb24Stride(int width)
{
    return (width * 3 + 3) & ~3;
}
constexpr int Yuy2Stride(int width)
{
    return width * 2;
}

// Byte stride of one row of the frame the header describes; 0 for an unsupported header.
int FrameStride(const BITMAPINFOHEADER& bih);

// Row index in memory of picture row y counted from the top.
int FrameRowIndex(FrameLayout layout, int height, int y);

BITMAPINFOHEADER MakeDibHeader(int width, int height);
