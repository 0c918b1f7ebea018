// Luminance step of the filter chain: a 256-entry table built from a gamma and an offset.
//
// Works out of place: the source bits are read, the destination bits (a different block of at least
// the source image size) are written. RGB24 frames map every byte of the picture; YUY2 frames map
// the luma bytes and copy the chroma bytes. The caller's header gets the image size in biSizeImage.
// ApplyLumi returns the source when the table is the identity (nothing is copied), the destination
// otherwise, and null for a header it cannot describe (unsupported layout, empty picture, odd YUY2
// width). One thread; the owner keeps the object for its whole life.
#pragma once

#include "wintypes.h"

class CImgLumi
{
  public:
    CImgLumi();
    virtual ~CImgLumi();

    // gamma and offset run from -256 to 256; 0, 0 is the identity.
    void SetLumiParam(int gamma, int offset);
    const BYTE* ApplyLumi(const BYTE* src, BYTE* dst, BITMAPINFOHEADER* bih);

    int GetGamma() const { return m_gamma; }
    int GetOffset() const { return m_offset; }
    const BYTE* GetLumiTable() const { return m_table; }

  private:
    BYTE m_table[256];
    int m_offset = 0;
    int m_gamma = 0;
};
