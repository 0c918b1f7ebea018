// CEncAVIAudioComp: converts the PCM it is given through a CWavACM into the audio stream, and at
// Close pads the audio with silence to the length of the video before flushing the conversion.
#pragma once

#include "EncAVIAudio.h"
#include "wave/WavACM.h"

class CEncAVIAudioComp : public CEncAVIAudio
{
  public:
    CEncAVIAudioComp();
    ~CEncAVIAudioComp() override;

    int Close() override;
    virtual int CreateAudioStream();
    virtual int WriteAudio(const BYTE* pcm, int bytes);

  protected:
    static int AviSink(const BYTE* data, int bytes, void* context);
    // False when the silence cannot be written.
    bool FillSilence();

    CWavACM m_acm;
};
