/*
 * Reads the layout from a frame header and builds RGB24 headers; the stride and row helpers let
 * callers address rows of either layout from the header alone.
 */
#include "Dib.h"

FrameLayout GetFrameLayout(const BITMAPINFOHEADER& bih)
{
    if (bih.biCompression == BI_RGB && bih.biBitCount == 24)
        return FrameLayout::Rgb24;
    if (bih.biCompression == BI_YUY2)
        return FrameLayout::Yuy2;
    return FrameLayout::Unsupported;
}

int FrameStride(const BITMAPINFOHEADER& bih)
{
    switch (GetFrameLayout(bih)) {
    case FrameLayout::Rgb24:
        return Rgb24Stride(bih.biWidth);
    case FrameLayout::Yuy2:
        return Yuy2Stride(bih.biWidth);
    case FrameLayout::Unsupported:
        break;
    }
    return 0;
}

int FrameRowIndex(FrameLayout layout, int height, int y)
{
    // RGB24 is stored bottom-up: with height 480, picture row 0 is memory row 479.
    return layout == FrameLayout::Rgb24 ? height - 1 - y : y;
}

BITMAPINFOHEADER MakeDibHeader(int width, int height)
{
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = width;
    bih.biHeight = height;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    // The stride includes row padding: width 101 needs 303 bytes per row, stored as 304.
    bih.biSizeImage = static_cast<DWORD>(Rgb24Stride(width)) * static_cast<DWORD>(height);
    return bih;
}
