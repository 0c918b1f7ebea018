// Audio extraction: the chosen track runs through the decoder in audio-only mode and is written
// unconverted by the decoder itself, as WAV through the codec manager, or as WMA (one or two passes).
#include "VistrelView.h"

#include "AppProfile.h"
#include "ErrorNumbers.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "wave/WaveFileACM.h"
#include "wmv/EncWMVWMA.h"

void CVistrelView::OnExtractAudio()
{
    int kind = m_nExtractKind;
    if (!m_host.ExtractTypeDialog(kind))
        return;
    m_nExtractKind = kind;
    WriteProfileInt("data", "Conv", kind);

    CPictrix& decoder = Decoder();
    const OpenRun run(*this);
    m_doc.m_nState = kStateRunning;
    if (kind == 0) {
        decoder.SetAudioMode(1);
    } else {
        decoder.SetAudioMode(2);
        if (kind == 2) {
            CAudioInfo& audio = m_doc.m_audioInfo;
            if (!m_host.WmaSettingsDialog(audio)) {
                FinishExtraction(0);
                return;
            }
            int e;
            if (audio.m_nWmaSelect == 2) {
                Wmv().SetTwoPass(audio.m_nWma2Pass);
                e = Wmv().LoadProfileFile(audio.m_strWmaPRX.c_str());
            } else {
                e = Wmv().LoadSystemProfile(audio.m_nWmaSelect, audio.m_nWma4, audio.m_nWma7, 1);
            }
            if (e != 0) {
                Report(e);
                FinishExtraction(e);
                return;
            }
        }
    }
    if (!m_doc.m_info.MakeOutputFolder()) {
        Report(kErrSave);
        FinishExtraction(kErrSave);
        return;
    }
    const std::wstring base = m_doc.m_info.m_strHozon + L"/" + SourceStem();
    if (decoder.SetAudioOutput(1, base.c_str()) != 0) {
        Report(kErrWavCreate);
        FinishExtraction(kErrWavCreate);
        return;
    }
    // The decoder writes the unconverted track itself; the file is the run's, removed if it fails.
    if (kind == 0)
        m_runFiles.push_back(decoder.GetAudioFileName());
    SeekToRunStart();

    m_doc.SetModifiedFlag(TRUE);
    m_doc.m_bExtracting = TRUE;
    FillInfoDialog();

    const int passes = Wmv().IsTwoPass() ? 2 : 1;
    int e = 0;
    for (int pass = 0; pass < passes && e == 0; ++pass) {
        e = RunDecode();
        if (e == 0 && Wmv().IsTwoPass()) {
            e = Wmv().EndPass();
            SeekToRunStart();
        }
    }
    if (e != 0)
        Report(e);
    FinishExtraction(e);
}

// error: what ended the extraction, already reported; the beep says only that it succeeded.
void CVistrelView::FinishExtraction(int error)
{
    if (!m_wavOut.m_pClass->Close() && error == 0) {
        error = kErrAudioOutput;
        Report(error);
    }
    CloseWriters();
    if (m_nRunError != 0)
        RemoveRunFiles();
    Decoder().SetAudioOutput(0, nullptr);
    m_doc.m_bExtracting = FALSE;
    m_doc.m_nState = kStateStopped;
    m_doc.SetModifiedFlag(FALSE);
    if (error == 0 && m_nRunError == 0)
        m_host.Beep();
    FillInfoDialog();
    m_host.Invalidate();
    LayoutSlider();
}
