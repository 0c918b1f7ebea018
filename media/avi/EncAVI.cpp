#include "EncAVI.h"

#include "Dib.h"
#include "EncAVISettingCodec.h"
#include "ErrorNumbers.h"
#include "TextConv.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr FOURCC kVideoCompressor = MakeFourCC('v', 'i', 'd', 'c');

// Removes an existing file (or link) at path so the new file starts empty; folders are left alone.
void RemoveExisting(const wchar_t* path)
{
    const std::string narrow = ToNarrow(path);
    struct stat st;
    if (lstat(narrow.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        if (S_ISREG(st.st_mode))
            chmod(narrow.c_str(), st.st_mode | S_IWUSR);
        unlink(narrow.c_str());
    }
}

} // namespace

CEncAVI::CEncAVI()
{
    m_setting.LoadRegistry();
    FallBackToInstalledCodecs(m_setting);
    AVIFileInit();
    CEncAVI::Close();
}

CEncAVI::~CEncAVI()
{
    CEncAVI::Close();
    AVIFileExit();
    m_setting.SaveRegistry();
}

int CEncAVI::Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate)
{
    // A file still open is finished first rather than left behind.
    if (m_pFile)
        Close();
    m_frameFormat = *frameFormat;
    m_videoInfo = AVISTREAMINFOW{};
    m_videoInfo.fccType = streamtypeVIDEO;
    m_videoInfo.dwQuality = static_cast<DWORD>(-1);
    m_videoInfo.dwRate = static_cast<DWORD>(rate);
    m_videoInfo.dwScale = 10000;
    m_videoInfo.rcFrame.right = m_frameFormat.biWidth;
    m_videoInfo.rcFrame.bottom = m_frameFormat.biHeight;
    m_videoInfo.dwStart = 0;
    m_videoInfo.dwSuggestedBufferSize = m_frameFormat.biSizeImage;
    SetupCompressor();
    m_videoInfo.fccHandler = m_options.fccHandler;
    return OpenFile(path);
}

COMPVARS CEncAVI::OpenCompressor() const
{
    COMPVARS cv{};
    cv.cbSize = sizeof(COMPVARS);
    cv.dwFlags = ICMF_COMPVARS_VALID;
    cv.fccType = kVideoCompressor;
    cv.fccHandler = m_setting.m_fccHandler;
    cv.lQ = m_setting.m_nQuality * 100;
    cv.lKey = m_setting.m_nKeyFrame;
    cv.lDataRate = m_setting.m_nDataRate;
    cv.hic = ICOpen(kVideoCompressor, m_setting.m_fccHandler, ICMODE_COMPRESS);

    // The stored state only fits the compressor that made it: same size, and the compressor checks
    // the rest (a foreign block leaves it on its defaults).
    if (cv.hic && m_setting.GetStateSize() > 0 &&
        ICSendMessage(cv.hic, ICM_GETSTATE, 0, 0) == m_setting.GetStateSize()) {
        cv.lpState = const_cast<BYTE*>(m_setting.GetState());
        cv.cbState = m_setting.GetStateSize();
        ICSendMessage(cv.hic, ICM_SETSTATE, reinterpret_cast<std::intptr_t>(cv.lpState), cv.cbState);
    }
    return cv;
}

void CEncAVI::SetupCompressor()
{
    m_compVars = OpenCompressor();
    m_options = AVICOMPRESSOPTIONS{};
    m_options.fccType = streamtypeVIDEO;
    m_options.fccHandler = m_setting.m_fccHandler;
    m_options.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_DATARATE | AVICOMPRESSF_VALID;
    m_options.dwQuality = static_cast<DWORD>(m_setting.m_nQuality * 100);
    m_options.dwBytesPerSecond = static_cast<DWORD>(m_setting.m_nDataRate) * 1024;
    m_options.dwKeyFrameEvery = static_cast<DWORD>(m_setting.m_nKeyFrame);
    m_options.lpFormat = &m_frameFormat;
    m_options.cbFormat = sizeof(BITMAPINFOHEADER);
    m_options.lpParms = m_compVars.lpState;
    m_options.cbParms = static_cast<DWORD>(m_compVars.cbState);
}

int CEncAVI::OpenFile(const wchar_t* path)
{
    RemoveExisting(path);
    if (AVIFileOpenW(&m_pFile, path, OF_CREATE | OF_WRITE | OF_SHARE_EXCLUSIVE, nullptr) != AVIERR_OK)
        return kErrAviCreate;
    if (AVIFileCreateStreamW(m_pFile, &m_pRaw, &m_videoInfo) != AVIERR_OK)
        return kErrAviStreamCreate;
    if (AVIMakeCompressedStream(&m_pCompressed, m_pRaw, &m_options, nullptr) != AVIERR_OK)
        return kErrAviCodecSetting;
    BITMAPINFOHEADER format = m_frameFormat;
    format.biCompression = BI_RGB;
    format.biBitCount = 24;
    format.biSizeImage =
        static_cast<DWORD>(Rgb24Stride(format.biWidth)) * static_cast<DWORD>(format.biHeight);
    if (AVIStreamSetFormat(m_pCompressed, 0, &format, sizeof format) != AVIERR_OK)
        return kErrAviFormat;
    return 0;
}

int CEncAVI::WriteFrame(const BYTE* bits)
{
    return WriteThroughCompressedStream(bits);
}

int CEncAVI::WriteThroughCompressedStream(const BYTE* bits)
{
    // An RGB header may leave the image size 0; it is then the rows times their stride.
    DWORD bytes = m_frameFormat.biSizeImage;
    if (bytes == 0)
        bytes = static_cast<DWORD>(Rgb24Stride(m_frameFormat.biWidth)) *
                static_cast<DWORD>(m_frameFormat.biHeight);
    LONG written = 0;
    if (AVIStreamWrite(m_pCompressed, m_nFrames, 1, bits, static_cast<LONG>(bytes), AVIIF_KEYFRAME, &written,
                       nullptr) != AVIERR_OK)
        return kErrAviVideoWrite;
    m_nFrames += written;
    return 0;
}

int CEncAVI::Close()
{
    const bool finished = !m_pFile || AVIFileEndWriting(m_pFile) == AVIERR_OK;
    if (m_pRaw)
        AVIStreamRelease(m_pRaw);
    m_pRaw = nullptr;
    if (m_pCompressed)
        AVIStreamRelease(m_pCompressed);
    m_pCompressed = nullptr;
    if (m_pFile)
        AVIFileRelease(m_pFile);
    m_pFile = nullptr;
    ReleaseCompressor();
    m_frameFormat = BITMAPINFOHEADER{};
    m_nFrames = 0;
    m_videoInfo = AVISTREAMINFOW{};
    return finished ? 0 : kErrAviVideoWrite;
}

void CEncAVI::ReleaseCompressor()
{
    if (m_compVars.hic)
        ICClose(m_compVars.hic);
    m_compVars = COMPVARS{};
    m_options = AVICOMPRESSOPTIONS{};
}
