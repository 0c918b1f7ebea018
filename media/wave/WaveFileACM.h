// CWaveFileACM: a WAV writer that converts the PCM it is given through a CWavACM and appends the
// result to the "data" chunk of a RIFF WAVE file written by a CMMio.
//
// Contract: one owner thread; the file is open from a successful OpenWrite until Close (also run by
// the destructor). Reading is not offered: OpenRead returns FALSE and Read returns 0.
#pragma once

#include "MMio.h"
#include "WavACM.h"

class CWaveFileACM
{
  public:
    CWaveFileACM() = default;
    CWaveFileACM(const CWaveFileACM&) = delete;
    CWaveFileACM& operator=(const CWaveFileACM&) = delete;
    virtual ~CWaveFileACM();

    virtual BOOL OpenRead(const wchar_t* path);
    virtual BOOL OpenWrite(const wchar_t* path);
    virtual int Read(BYTE* data, int bytes);
    // Bytes of input taken, or -1 when the file could not take the converted data.
    virtual int Write(const BYTE* data, int bytes);
    // FALSE when the end of a written file could not be written: the file is incomplete.
    virtual BOOL Close();

    void SetInputFormat(int rate, int bitsPerSample, int channels)
    {
        m_acm.SetInputFormat(rate, bitsPerSample, channels);
    }
    BOOL ChooseFormat(void* ownerWindow) { return m_acm.ChooseFormat(ownerWindow); }
    // For callers that restore a stored choice instead of asking.
    void SetDestinationFormat(const WAVEFORMATEX* format) { m_acm.SetDestinationFormat(format); }
    bool IsOpen() const { return m_mmio.IsOpen(); }

  private:
    static int Sink(const BYTE* data, int bytes, void* context);

    int m_mode = 0; // 1 = writing, 0 = reading
    CWavACM m_acm;
    CMMio m_mmio;
};
