// CWavACM: pushes 16-bit (or 8-bit) PCM through one or two audio codec manager streams in blocks of
// at most 12 KiB of output and hands every converted block to a sink.
//
// Contract:
// - The object owns its format blocks, streams and buffers; Reset releases them all. Not
//   thread-safe: one owner thread.
// - The sink returns the bytes it accepted, or -1 on failure; every non-negative result is added
//   to the output byte count. A sink may be called several times within one Convert or Flush.
// - Convert returns the input bytes consumed (all of them unless the sink or a codec fails), or -1.
// - ChooseFormat shows the chooser installed in the audio codec manager (AcmChooser.h).
#pragma once

#include "AcmApi.h"
#include "MemBuff.h"

using WavSink = int (*)(const BYTE* data, int bytes, void* context);

class CWavACM
{
  public:
    CWavACM();
    CWavACM(const CWavACM&) = delete;
    CWavACM& operator=(const CWavACM&) = delete;
    virtual ~CWavACM();

    void SetInputFormat(int rate, int bitsPerSample, int channels);
    void SetDestinationFormat(const WAVEFORMATEX* format);
    BOOL ChooseFormat(void* ownerWindow);
    BOOL Prepare();
    BOOL OpenStreams();
    int Convert(const BYTE* data, int bytes, WavSink sink, void* context);
    BOOL Flush(WavSink sink, void* context);
    DWORD SampleCount();
    int FormatChunkSize() const;
    const WAVEFORMATEX* OutputFormat() const;
    void Reset();

    const WAVEFORMATEX& InputFormat() const { return m_input; }
    const WAVEFORMATEX* DestinationFormat() const { return m_dest.m_pBuff ? Dest() : nullptr; }
    bool TwoStages() const { return m_preStream != nullptr; }
    bool HasMainStream() const { return m_mainStream != nullptr; }
    long long InputBytes() const { return m_inputBytes; }
    int OutputBytes() const { return m_outputBytes; }

  private:
    WAVEFORMATEX* Dest() const { return reinterpret_cast<WAVEFORMATEX*>(m_dest.m_pBuff); }
    WAVEFORMATEX* Mid() const { return reinterpret_cast<WAVEFORMATEX*>(m_mid.m_pBuff); }
    void CopyToDestination(const WAVEFORMATEX* format, int blockBytes);
    int Deliver(WavSink sink, void* context);
    BOOL ConvertMain(DWORD length, DWORD flags);
    BOOL RunPre(const BYTE* data, DWORD bytes, DWORD room, DWORD* used, DWORD* produced);
    int ConvertOneStage(const BYTE* data, int bytes, WavSink sink, void* context);
    int ConvertTwoStages(const BYTE* data, int bytes, WavSink sink, void* context);

    WAVEFORMATEX m_input{};
    CMemBuffBase<BYTE> m_dest; // destination format; empty = no conversion
    CMemBuffBase<BYTE> m_mid;  // intermediate PCM format; empty = one stage
    HACMSTREAM m_mainStream = nullptr;
    HACMSTREAM m_preStream = nullptr;
    ACMSTREAMHEADER m_mainHeader{};
    ACMSTREAMHEADER m_preHeader{};
    CMemBuffBase<BYTE> m_srcBlock;
    CMemBuffBase<BYTE> m_dstBlock;
    int m_outputBytes = 0;
    int m_readLimit = -1;
    long long m_inputBytes = 0;
};
