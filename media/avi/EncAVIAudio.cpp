#include "EncAVIAudio.h"

CEncAVIAudio::~CEncAVIAudio()
{
    Close();
}

int CEncAVIAudio::Close()
{
    if (m_pAudio)
        AVIStreamRelease(m_pAudio);
    m_pAudio = nullptr;
    m_nAudioPos = 0;
    return CEncAVI_Comp::Close();
}
