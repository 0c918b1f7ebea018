#include "EncAVIAudio.h"

CEncAVIAudio::~CEncAVIAudio()
{
    Close();
}

void CEncAVIAudio::Close()
{
    if (m_pAudio)
        AVIStreamRelease(m_pAudio);
    m_pAudio = nullptr;
    m_nAudioPos = 0;
    CEncAVI_Comp::Close();
}
