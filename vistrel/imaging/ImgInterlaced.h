// Deinterlace step of the filter chain, RGB24 and YUY2.
//
// Modes: 0 none (the source is returned), 1 and 2 rebuild every other row from its neighbours
// (which set depends on the layout's row order, see ApplyInterlace), 3 smooths every row with a
// vertical [1 2 1] kernel. Any other mode is treated as 0. Works out of place: the destination is a
// different block of at least the source image size. Modes 1 and 2 write the image size into the
// caller's header. Returns null for a header it cannot describe (unsupported layout, empty picture,
// odd YUY2 width), whatever the mode. No state; any thread may use its own object.
#pragma once

#include "wintypes.h"

class CImgInterlaced
{
  public:
    CImgInterlaced();
    virtual ~CImgInterlaced();

    const BYTE* ApplyInterlace(const BYTE* src, BYTE* dst, BITMAPINFOHEADER* bih, int mode);
};
