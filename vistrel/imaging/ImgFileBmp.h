// BMP files, read and written by the program itself (24-bit uncompressed; 8-bit palette files are
// also read). Write takes RGB24 bits (bottom-up, 4-byte row stride) of header.biWidth x
// header.biHeight, first overwrites header with MakeDibHeader of that size keeping only the pixel shape
// of its resolution fields (PixelShape.h), and returns TRUE only when the whole file was written and
// closed. Sizes below 1, or too large for one block, give FALSE at once. Read
// follows the contract of CImgFile.
#pragma once

#include "ImgFile.h"

class CImgFileBmp : public CImgFile
{
  public:
    BYTE* Read(const wchar_t* path, BYTE* block) override;
    virtual BOOL Write(const BYTE* bits, BITMAPINFOHEADER& header, const wchar_t* path);
};
