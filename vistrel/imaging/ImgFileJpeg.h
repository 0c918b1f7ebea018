// JPEG files through libjpeg (6b interface; libjpeg-turbo's BGR pixel formats are used to read and
// write the RGB24 bits in place, which gives the same bytes as converting them first).
//
// Write: RGB24 bits (bottom-up, 4-byte stride) of header.biWidth x header.biHeight; header is first
// overwritten with MakeDibHeader of that size, keeping the pixel shape of its resolution fields
// (PixelShape.h), which the JFIF header then gives as its aspect ratio (density unit 0). Quality 1 to 100,
// baseline tables. TRUE only when the file was written completely and closed; a width or height below 1, or a
// picture too large for one block, gives FALSE and no file (the header is then left alone). Read: the
// contract of CImgFile. Colour and grey files give RGB24 (grey as three equal bytes); other component layouts
// (CMYK) are refused. LoadFromGlobal: decodes a JPEG file held in memory; returns a new block holding a
// packed DIB, or null. When the pixel buffer cannot be allocated, "JpegFile :\nOut of memory" goes to the
// message handler.
#pragma once

#include "GlobalBlock.h"
#include "ImgFile.h"

#include <memory>

class CImgFileJpeg : public CImgFile
{
  public:
    BYTE* Read(const wchar_t* path, BYTE* block) override;
    virtual BOOL Write(const BYTE* bits, BITMAPINFOHEADER& header, const wchar_t* path, int quality);
    virtual std::unique_ptr<GlobalBlock> LoadFromGlobal(const GlobalBlock& block);
};
