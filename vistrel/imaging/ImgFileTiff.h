// TIFF files through libtiff, whose messages are silenced.
//
// Write: RGB24 bits (bottom-up, 4-byte stride) of header.biWidth x header.biHeight as an 8-bit RGB,
// contiguous, uncompressed, one-strip file, with the pixel shape of the header's resolution fields
// (PixelShape.h) as resolutions without a unit; TRUE only when the strip and the directory reached the file.
// Read: the contract of CImgFile, with one exception: a 16-bit 3-sample file gives a 48-bit block
// (header biBitCount 48, then width x height x 6 bytes of top-down unpadded rows in the file's sample
// order). Every other layout the library can render (palette, grey, CMYK, ...) gives RGB24.
#pragma once

#include "ImgFile.h"

class CImgFileTiff : public CImgFile
{
  public:
    BYTE* Read(const wchar_t* path, BYTE* block) override;
    virtual BOOL Write(const BYTE* bits, const BITMAPINFOHEADER& header, const wchar_t* path);
};
