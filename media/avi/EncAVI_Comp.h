// CEncAVI_Comp: compresses every frame itself with the sequential compressor functions and writes
// the result, with the compressor's key-frame flag, to the file's video stream.
#pragma once

#include "EncAVI.h"

class CEncAVI_Comp : public CEncAVI
{
  public:
    CEncAVI_Comp() = default;
    ~CEncAVI_Comp() override;

    int WriteFrame(const BYTE* bits) override;
    int OpenFile(const wchar_t* path) override;
    void SetupCompressor() override;
    void ReleaseCompressor() override;

  protected:
    int WriteOwnCompression(const BYTE* bits);

    ICCOMPRESSFRAMES m_framesInfo{};
};
