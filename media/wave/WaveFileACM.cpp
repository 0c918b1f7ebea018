/*
 * Writes a converted WAV file by linking a CWavACM to a CMMio. Sink is the converter's callback
 * and appends each block to the open data chunk. OpenWrite runs Prepare before Create, because
 * Prepare settles the format chunk's size and whether streams are needed.
 */
#include "WaveFileACM.h"

CWaveFileACM::~CWaveFileACM()
{
    Close();
}

BOOL CWaveFileACM::OpenRead(const wchar_t*)
{
    return FALSE;
}

int CWaveFileACM::Read(BYTE*, int)
{
    return 0;
}

int CWaveFileACM::Sink(const BYTE* data, int bytes, void* context)
{
    return static_cast<CWaveFileACM*>(context)->m_mmio.Write(data, bytes);
}

BOOL CWaveFileACM::OpenWrite(const wchar_t* path)
{
    if (m_mmio.IsOpen())
        return FALSE;
    m_mode = 1;
    if (!m_acm.Prepare())
        return FALSE;
    if (!m_mmio.Create(path, m_acm.FormatChunkSize()))
        return FALSE;
    bool ok;
    if (const WAVEFORMATEX* dest = m_acm.DestinationFormat())
        ok = m_mmio.Write(dest, m_acm.FormatChunkSize()) == m_acm.FormatChunkSize() && m_acm.OpenStreams();
    else
        ok = m_mmio.Write(&m_acm.InputFormat(), 16) == 16;
    ok = ok && m_mmio.BeginData(static_cast<DWORD>(m_acm.OutputBytes()));
    if (!ok) {
        Close();
        return FALSE;
    }
    return TRUE;
}

int CWaveFileACM::Write(const BYTE* data, int bytes)
{
    if (!m_mmio.IsOpen() || m_mode != 1)
        return 0;
    return m_acm.Convert(data, bytes, &CWaveFileACM::Sink, this);
}

BOOL CWaveFileACM::Close()
{
    bool ended = true;
    if (m_mmio.IsOpen()) {
        // Flushing first lets the held-back audio reach the data chunk before Finish stores the
        // sample count in fact.
        if (m_mode == 1)
            ended = m_acm.Flush(&CWaveFileACM::Sink, this) && m_mmio.Finish(m_acm.SampleCount());
        else
            m_mmio.LeaveChunks();
    }
    const bool closed = m_mmio.CloseFile();
    m_acm.Reset();
    return ended && closed ? TRUE : FALSE;
}
