#include "EncWMVWMA.h"

#include "ErrorNumbers.h"
#include "WmvSampleTime.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace wmf;

namespace
{
// Silence goes to the writer in blocks of this many bytes at most, so a long gap needs no huge buffer.
constexpr std::uint64_t kSilenceBlock = 1 << 20;
} // namespace

HRESULT CEncWMVWMA::SetAudioInput(int rate, int channels, int bits)
{
    m_audioBytes = 0;
    m_audioFormat = WAVEFORMATEX{};
    m_audioFormat.wFormatTag = 1;
    m_audioFormat.nChannels = static_cast<WORD>(channels);
    m_audioFormat.nSamplesPerSec = static_cast<DWORD>(rate);
    m_audioFormat.wBitsPerSample = static_cast<WORD>(bits);
    m_audioFormat.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    m_audioFormat.nAvgBytesPerSec = static_cast<DWORD>(m_audioFormat.nBlockAlign) * static_cast<DWORD>(rate);
    m_audioFormat.cbSize = 0;
    if (!m_audioProps)
        return S_OK;
    WM_MEDIA_TYPE type;
    type.majortype = WMMEDIATYPE_Audio;
    type.subtype = WMMEDIASUBTYPE_PCM;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = m_audioFormat.nBlockAlign;
    type.formattype = WMFORMAT_WaveFormatEx;
    type.format.resize(sizeof(WAVEFORMATEX));
    std::memcpy(type.format.data(), &m_audioFormat, sizeof(WAVEFORMATEX));
    HRESULT hr = m_audioProps->SetMediaType(type);
    if (!Failed(hr))
        hr = m_writer->SetInputProps(m_audioInput, *m_audioProps);
    return hr;
}

int CEncWMVWMA::WriteAudio(const BYTE* pcm, int bytes)
{
    if (bytes <= 0 || !m_audioProps)
        return 0;
    std::unique_ptr<WmBuffer> sample;
    BYTE* buffer = nullptr;
    DWORD length = 0;
    HRESULT hr =
        !m_writer || !pcm ? E_UNEXPECTED : m_writer->AllocateSample(static_cast<DWORD>(bytes), sample);
    if (!Failed(hr))
        hr = sample->GetBufferAndLength(&buffer, &length);
    if (!Failed(hr)) {
        std::memcpy(buffer, pcm, static_cast<std::size_t>(bytes));
        hr = sample->SetLength(static_cast<DWORD>(bytes));
    }
    if (!Failed(hr)) {
        const QWORD time = WmvAudioTime(m_audioBytes, m_audioFormat.wBitsPerSample, m_audioFormat.nChannels,
                                        static_cast<int>(m_audioFormat.nSamplesPerSec));
        if (m_twoPass)
            hr = m_preprocess ? m_preprocess->PreprocessSample(m_audioInput, time, *sample) : E_UNEXPECTED;
        else
            hr = m_writer->WriteSample(m_audioInput, time, *sample);
    }
    m_audioBytes += static_cast<std::uint64_t>(bytes);
    if (Failed(hr))
        return hr == NS_E_INVALID_NUM_PASSES ? kErrAudioNeedsTwoPasses : kErrAudioWrite;
    return 0;
}

int CEncWMVWMA::BeginPreprocessing()
{
    const int result = CEncWMV::BeginPreprocessing();
    if (result || !m_twoPass || !m_audioProps)
        return result;
    DWORD passes = 0;
    if (!m_preprocess || Failed(m_preprocess->GetMaxPreprocessingPasses(m_audioInput, &passes)) ||
        Failed(m_preprocess->SetNumPreprocessingPasses(m_audioInput, passes)) ||
        Failed(m_preprocess->BeginPreprocessingPass(m_audioInput)))
        return kErrAudioPassBegin;
    return 0;
}

int CEncWMVWMA::EndPass()
{
    const WAVEFORMATEX& f = m_audioFormat;
    const int bytesPerSample = f.wBitsPerSample / 8;
    if (m_videoProps && m_audioProps && m_streamInfo.dwRate && f.nSamplesPerSec && bytesPerSample &&
        f.nChannels) {
        const double videoSeconds =
            static_cast<double>(m_framesWritten) * m_streamInfo.dwScale / m_streamInfo.dwRate;
        const double audioSeconds =
            static_cast<double>(m_audioBytes) / f.nSamplesPerSec / bytesPerSample / f.nChannels;
        const double frames = f.nSamplesPerSec * (videoSeconds - audioSeconds) + 0.5;
        if (frames >= 1.0) {
            const std::uint64_t frameBytes = static_cast<std::uint64_t>(bytesPerSample) * f.nChannels;
            std::uint64_t rest = static_cast<std::uint64_t>(frames) * frameBytes;
            const std::uint64_t blockBytes =
                std::max<std::uint64_t>(kSilenceBlock / frameBytes, 1) * frameBytes;
            const std::vector<BYTE> silence(static_cast<std::size_t>(std::min(rest, blockBytes)), 0);
            while (rest > 0) {
                const std::uint64_t block = std::min<std::uint64_t>(rest, silence.size());
                WriteAudio(silence.data(), static_cast<int>(block));
                rest -= block;
            }
        }
    }
    if (m_twoPass) {
        const int result = CEncWMV::EndPass();
        if (result)
            return result;
        if (m_audioProps && (!m_preprocess || Failed(m_preprocess->EndPreprocessingPass(m_audioInput))))
            return kErrAudioPassEnd;
        m_audioBytes = 0;
    }
    m_twoPass = 0;
    return 0;
}
