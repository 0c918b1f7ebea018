// The decoder's audio events: the format of the coming PCM, silence and PCM data, routed to the AVI,
// WMV and MP4 writers while playing and to the extraction writers while extracting audio.
#include "VistrelView.h"

#include "ErrorNumbers.h"
#include "ErrorText.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "avi/EncAVI2.h"
#include "mp4/EncMp4.h"
#include "pcm/PCMConvHzFilter.h"
#include "pcm/PCMWavVolume.h"
#include "wave/WaveFileACM.h"
#include "wmv/EncWMVWMA.h"

#include <cstring>

bool CVistrelView::AviAudioOn()
{
    return m_doc.m_bOutAVI && m_doc.m_nAviAudio != 0 && !InFirstOfTwoPasses();
}

bool CVistrelView::InFirstOfTwoPasses()
{
    return Wmv().IsTwoPass() != 0 || Mp4().IsFirstPass();
}

int CVistrelView::OpenAviAudio(int rate)
{
    Avi().SetAudioInput(rate, 16, 2);
    if (m_nBatchNo == 0) {
        const int e = Avi().ChooseAudioFormat(m_host.OwnerWindow());
        if (e != 0)
            return e;
    }
    return Avi().CreateAudioStream();
}

int CVistrelView::OnAudioFormat()
{
    CPictrix& decoder = Decoder();
    const int rate = decoder.GetSampleRate();
    if (!m_doc.m_bExtracting) {
        // The writers change format here: their threads first finish what they hold.
        m_outputs.Drain();
        // Normally made before the run; here only when the source's rate was not known then.
        if (AviAudioOn() && !Avi().HasAudioStream()) {
            const int e = OpenAviAudio(rate);
            if (e != 0)
                throw e;
        }
        if (m_doc.m_bOutWMV)
            m_pcmConv.m_pClass->SetRate(rate, 48000);
        return 0;
    }
    if (m_nExtractKind == 0)
        m_nExtractKind = 1;
    if (m_nExtractKind == 1) {
        CWaveFileACM& wav = *m_wavOut.m_pClass;
        wav.SetInputFormat(rate, 16, 2);
        if (!wav.ChooseFormat(m_host.OwnerWindow())) {
            m_doc.m_nState = kStateStopped;
            throw kRunEndNormal;
        }
        if (!wav.OpenWrite(decoder.GetAudioFileName().c_str()))
            throw kErrWavCreate;
        m_runFiles.push_back(decoder.GetAudioFileName());
    } else if (m_nExtractKind == 2) {
        std::wstring name = decoder.GetAudioFileName();
        const std::size_t dot = name.find_last_of(L'.');
        const std::size_t slash = name.find_last_of(L'/');
        if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
            name.erase(dot);
        name += L".wma";
        m_runFiles.push_back(name);
        const int e = Wmv().Open(name.c_str(), nullptr, 0, rate, 2, 16);
        if (e != 0)
            throw e;
    }
    return 0;
}

int CVistrelView::OnAudioData()
{
    unsigned char* data = nullptr;
    const int n = Decoder().GetPCM(&data);
    if (n <= 0 || !data) {
        SendLog(GetErrorText(kErrNoPcm));
        return 0;
    }
    CPCMWavVolume::Apply(data, n, m_doc.m_info.m_nVolume, 16);
    RoutePcm(data, n);
    return 0;
}

int CVistrelView::OnAudioSilence()
{
    const int n = Decoder().GetSilenceCount();
    if (n <= 0)
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(n) * 4;
    if (m_bufSilence.size() < bytes)
        m_bufSilence.resize(bytes);
    std::memset(m_bufSilence.data(), 0, bytes);
    RoutePcm(m_bufSilence.data(), static_cast<int>(bytes));
    return 0;
}

// Every write failure ends the run as an error number: the decoder does not look at event results.
// Sound that comes after the run's first error, later in the same decoding step, is not written.
void CVistrelView::RoutePcm(BYTE* data, int bytes)
{
    if (RunFailed())
        return;
    if (m_doc.m_bExtracting) {
        if (m_nExtractKind == 1 && m_wavOut.m_pClass->Write(data, bytes) < 0)
            throw kErrAudioOutput;
        if (m_nExtractKind == 2) {
            const int e = Wmv().WriteAudio(data, bytes);
            if (e != 0)
                throw e;
        }
        return;
    }
    const std::uint64_t key = OutputPipeline::Key(m_nFrameCount, OutputPipeline::kAudio);
    const bool avi = AviAudioOn();
    if (avi || m_doc.m_bOutMP4) {
        const std::shared_ptr<const BYTE> pcm = m_outputs.Keep(data, static_cast<std::size_t>(bytes));
        if (avi)
            m_outputs.Avi().Post(key, [this, pcm, bytes] { return Avi().WriteAudio(pcm.get(), bytes); });
        if (m_doc.m_bOutMP4)
            m_outputs.Mp4().Post(key, [this, pcm, bytes] { return Mp4().WriteAudio(pcm.get(), bytes); });
    }
    if (m_doc.m_bOutWMV) {
        const short* converted = nullptr;
        const int k = m_pcmConv.m_pClass->Convert(reinterpret_cast<const short*>(data), bytes, &converted);
        const std::shared_ptr<const BYTE> pcm =
            m_outputs.Keep(reinterpret_cast<const BYTE*>(converted), static_cast<std::size_t>(k > 0 ? k : 0));
        m_outputs.Wmv().Post(key, [this, pcm, k] { return Wmv().WriteAudio(pcm.get(), k); });
    }
    if (m_outputs.Failed()) {
        const int e = SettleOutputs();
        if (e != 0)
            throw e;
    }
}
