// PNG files through libpng, whose messages are silenced.
//
// Write: RGB24 bits (bottom-up, 4-byte stride) of header.biWidth x header.biHeight as 8-bit RGB, no
// interlacing, default compression and filtering, and the pixel shape of the header's resolution fields
// (PixelShape.h) as a pHYs chunk of unit 0; TRUE only when the file was written and closed.
// Read: the contract of CImgFile; only 8-bit RGB files (colour type 2) are accepted.
#pragma once

#include "ImgFile.h"

class CImgFilePng : public CImgFile
{
  public:
    BYTE* Read(const wchar_t* path, BYTE* block) override;
    virtual BOOL Write(const BYTE* bits, const BITMAPINFOHEADER& header, const wchar_t* path);
};
