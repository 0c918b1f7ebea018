// CEncAVIAudio: adds the audio stream and its write position (in audio blocks).
#pragma once

#include "EncAVI_Comp.h"

class CEncAVIAudio : public CEncAVI_Comp
{
  public:
    CEncAVIAudio() = default;
    ~CEncAVIAudio() override;

    int Close() override;

    bool HasAudioStream() const { return m_pAudio != nullptr; }

  protected:
    PAVISTREAM m_pAudio = nullptr;
    int m_nAudioPos = 0;
};
