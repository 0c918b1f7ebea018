#include "EncAVI_Comp.h"

#include "ErrorNumbers.h"

CEncAVI_Comp::~CEncAVI_Comp()
{
    Close();
}

void CEncAVI_Comp::SetupCompressor()
{
    CEncAVI::SetupCompressor();
    m_framesInfo = ICCOMPRESSFRAMES{};
    m_framesInfo.lQuality = m_setting.m_nQuality * 100;
    m_framesInfo.lDataRate = m_setting.m_nDataRate * 1024;
    m_framesInfo.lKeyRate = m_setting.m_nKeyFrame;
    m_framesInfo.dwRate = m_videoInfo.dwRate;
    m_framesInfo.dwScale = m_videoInfo.dwScale;
    ICSendMessage(m_compVars.hic, ICM_COMPRESS_FRAMES_INFO, reinterpret_cast<std::intptr_t>(&m_framesInfo),
                  sizeof m_framesInfo);
}

int CEncAVI_Comp::OpenFile(const wchar_t* path)
{
    const int r = CEncAVI::OpenFile(path);
    if (r != 0)
        return r;
    if (!ICSeqCompressFrameStart(&m_compVars, &m_frameFormat))
        return kErrAviCompressorStart;
    return 0;
}

int CEncAVI_Comp::WriteFrame(const BYTE* bits)
{
    return WriteOwnCompression(bits);
}

int CEncAVI_Comp::WriteOwnCompression(const BYTE* bits)
{
    BOOL key = FALSE;
    LONG size = 0;
    const void* data = ICSeqCompressFrame(&m_compVars, 0, bits, &key, &size);
    if (!data)
        return kErrAviNoCompressedFrame;
    LONG written = 0;
    if (AVIStreamWrite(m_pRaw, m_nFrames, 1, data, size, key ? AVIIF_KEYFRAME : 0, &written, nullptr) !=
        AVIERR_OK)
        return kErrAviVideoWrite;
    m_nFrames += written;
    return 0;
}

void CEncAVI_Comp::ReleaseCompressor()
{
    ICSeqCompressFrameEnd(&m_compVars);
    m_framesInfo = ICCOMPRESSFRAMES{};
    CEncAVI::ReleaseCompressor();
}
