#include "EncAVIAudioComp.h"

#include "EncAVISettingCodec.h"
#include "ErrorNumbers.h"

#include <vector>

namespace
{

constexpr int kSilenceChunk = 1 << 16; // bytes of zeros passed per conversion call

} // namespace

CEncAVIAudioComp::CEncAVIAudioComp()
{
    m_acm.SetDestinationFormat(UsableAudioFormat(m_setting));
}

CEncAVIAudioComp::~CEncAVIAudioComp()
{
    Close();
}

int CEncAVIAudioComp::CreateAudioStream()
{
    if (!m_acm.Prepare())
        return kErrAcmOpen;
    if (m_acm.DestinationFormat() && !m_acm.OpenStreams())
        return kErrAcmOpen;
    m_nAudioPos = 0;
    const WAVEFORMATEX* out = m_acm.OutputFormat();
    AVISTREAMINFOW info{};
    info.fccType = streamtypeAUDIO;
    info.fccHandler = 0;
    info.dwFlags = 0;
    info.dwScale = out->nBlockAlign;
    info.dwRate = out->nAvgBytesPerSec;
    info.dwStart = 0;
    info.dwLength = 0xFFFFFFFF;
    info.dwInitialFrames = 0;
    info.dwSuggestedBufferSize = 0;
    info.dwQuality = static_cast<DWORD>(-1);
    info.dwSampleSize = out->nBlockAlign;
    info.wLanguage = 0;
    if (AVIFileCreateStreamW(m_pFile, &m_pAudio, &info) != AVIERR_OK)
        return kErrAviStreamCreate;
    if (AVIStreamSetFormat(m_pAudio, 0, out, static_cast<LONG>(sizeof(WAVEFORMATEX) + out->cbSize)) !=
        AVIERR_OK)
        return kErrAviFormat;
    return 0;
}

int CEncAVIAudioComp::WriteAudio(const BYTE* pcm, int bytes)
{
    if (bytes > 0 && m_acm.Convert(pcm, bytes, &CEncAVIAudioComp::AviSink, this) < 0)
        return kErrAviAudioWrite;
    return 0;
}

int CEncAVIAudioComp::AviSink(const BYTE* data, int bytes, void* context)
{
    auto* self = static_cast<CEncAVIAudioComp*>(context);
    LONG align = self->m_acm.OutputFormat()->nBlockAlign;
    LONG samples = align ? bytes / align : 0;
    if (samples == 0) {
        WAVEFORMATEX stored{};
        LONG size = sizeof stored;
        if (AVIStreamReadFormat(self->m_pAudio, 0, &stored, &size) == AVIERR_OK && stored.nBlockAlign)
            samples = bytes / stored.nBlockAlign;
    }
    LONG written = 0, writtenBytes = 0;
    if (AVIStreamWrite(self->m_pAudio, self->m_nAudioPos, samples, data, bytes, AVIIF_KEYFRAME, &written,
                       &writtenBytes) != AVIERR_OK)
        return -1;
    self->m_nAudioPos += written;
    return static_cast<int>(writtenBytes);
}

// Pads the audio with silence up to the length of the video; longer audio stays as it is.
bool CEncAVIAudioComp::FillSilence()
{
    const WAVEFORMATEX& in = m_acm.InputFormat();
    const int sampleBytes = in.wBitsPerSample / 8;
    if (m_videoInfo.dwRate == 0 || in.nSamplesPerSec == 0 || sampleBytes == 0 || in.nChannels == 0)
        return true;
    const double videoSeconds = static_cast<double>(m_nFrames) * m_videoInfo.dwScale / m_videoInfo.dwRate;
    const double audioSeconds =
        static_cast<double>(m_acm.InputBytes()) / in.nSamplesPerSec / sampleBytes / in.nChannels;
    const long long frames = static_cast<long long>(in.nSamplesPerSec * (videoSeconds - audioSeconds) + 0.5);
    long long bytes = frames * sampleBytes * in.nChannels;
    if (bytes <= 0)
        return true;
    const std::vector<BYTE> zeros(kSilenceChunk, 0);
    while (bytes > 0) {
        const int n = static_cast<int>(bytes < kSilenceChunk ? bytes : kSilenceChunk);
        if (m_acm.Convert(zeros.data(), n, &CEncAVIAudioComp::AviSink, this) < 0)
            return false;
        bytes -= n;
    }
    return true;
}

int CEncAVIAudioComp::Close()
{
    bool audioWritten = true;
    if (m_pAudio && m_pRaw) {
        audioWritten = FillSilence();
        audioWritten = m_acm.Flush(&CEncAVIAudioComp::AviSink, this) && audioWritten;
    }
    m_acm.Reset();
    const int e = CEncAVIAudio::Close();
    return e == 0 && !audioWritten ? kErrAviAudioWrite : e;
}
