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
}

bool CEncAVI_Comp::StartSequence(COMPVARS& cv)
{
    ICCOMPRESSFRAMES info = m_framesInfo;
    ICSendMessage(cv.hic, ICM_COMPRESS_FRAMES_INFO, reinterpret_cast<std::intptr_t>(&info), sizeof info);
    return ICSeqCompressFrameStart(&cv, &m_frameFormat) != FALSE;
}

int CEncAVI_Comp::OpenFile(const wchar_t* path)
{
    const int r = CEncAVI::OpenFile(path);
    if (r != 0)
        return r;
    if (!StartSequence(m_compVars))
        return kErrAviCompressorStart;
    ICINFO info{};
    m_codesFramesAlone = ICGetInfo(m_compVars.hic, &info, sizeof info) != 0 &&
                         !(info.dwFlags & (VIDCF_TEMPORAL | VIDCF_CRUNCH));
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
    return WriteVideo(data, size, key != FALSE);
}

int CEncAVI_Comp::CompressFrame(const BYTE* bits, CompressedFrame& out)
{
    COMPVARS cv{};
    {
        std::lock_guard lock(m_spareMutex);
        if (!m_spare.empty()) {
            cv = m_spare.back();
            m_spare.pop_back();
        }
    }
    if (!cv.hic) {
        cv = OpenCompressor();
        if (!cv.hic || !StartSequence(cv)) {
            if (cv.hic)
                ICClose(cv.hic);
            return kErrAviCompressorStart;
        }
    }
    BOOL key = FALSE;
    LONG size = 0;
    const BYTE* data = static_cast<const BYTE*>(ICSeqCompressFrame(&cv, 0, bits, &key, &size));
    if (data) {
        out.bytes.assign(data, data + size);
        out.key = key != FALSE;
    }
    std::lock_guard lock(m_spareMutex);
    m_spare.push_back(cv);
    return data ? 0 : kErrAviNoCompressedFrame;
}

int CEncAVI_Comp::WriteCompressed(const CompressedFrame& frame)
{
    return WriteVideo(frame.bytes.data(), static_cast<LONG>(frame.bytes.size()), frame.key);
}

int CEncAVI_Comp::WriteVideo(const void* data, LONG size, bool key)
{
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
    {
        std::lock_guard lock(m_spareMutex);
        for (COMPVARS& cv : m_spare) {
            ICSeqCompressFrameEnd(&cv);
            ICClose(cv.hic);
        }
        m_spare.clear();
    }
    m_framesInfo = ICCOMPRESSFRAMES{};
    m_codesFramesAlone = false;
    CEncAVI::ReleaseCompressor();
}
