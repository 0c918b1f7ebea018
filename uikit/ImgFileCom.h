// Pictures decoded by the platform's image readers (Qt's QImageReader: BMP, PNG, JPEG, GIF and the
// other formats installed), handed out as 24-bit packed DIBs. Needs no application object.
//
// Read: the contract of CImgFile; the file is read whole into a block and given to LoadFromGlobal.
// LoadFromGlobal(data, block): decodes the file held in data (which it only reads) into a packed DIB,
// allocated when block is null, else checked and filled as in the contract of CImgFile.
#pragma once

#include "GlobalBlock.h"
#include "ImgFile.h"

class CImgFileCom : public CImgFile
{
  public:
    BYTE* Read(const wchar_t* path, BYTE* block) override;
    virtual BYTE* LoadFromGlobal(const GlobalBlock& data, BYTE* block);
};
