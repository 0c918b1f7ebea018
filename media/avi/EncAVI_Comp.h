// CEncAVI_Comp: compresses every frame itself with the sequential compressor functions and writes
// the result, with the compressor's key-frame flag, to the file's video stream.
//
// A compressor that codes each frame alone (no inter-frame coding, no data rate to keep, as Motion
// JPEG) also lets frames be compressed on other threads, each call with a compressor of its own
// made like the first, and written in order: the bytes are those of the sequential path.
#pragma once

#include "EncAVI.h"

#include <mutex>
#include <vector>

struct CompressedFrame {
    std::vector<BYTE> bytes;
    bool key = false;
};

class CEncAVI_Comp : public CEncAVI
{
  public:
    CEncAVI_Comp() = default;
    ~CEncAVI_Comp() override;

    int WriteFrame(const BYTE* bits) override;
    int OpenFile(const wchar_t* path) override;
    void SetupCompressor() override;
    void ReleaseCompressor() override;

    // True when CompressFrame may run on several threads at once (after OpenFile).
    bool CompressorCodesFramesAlone() const { return m_codesFramesAlone; }
    // Any thread, while the file is open.
    int CompressFrame(const BYTE* bits, CompressedFrame& out);
    // The writer's thread, in frame order.
    int WriteCompressed(const CompressedFrame& frame);

  protected:
    int WriteOwnCompression(const BYTE* bits);

    ICCOMPRESSFRAMES m_framesInfo{};

  private:
    bool StartSequence(COMPVARS& cv);
    int WriteVideo(const void* data, LONG size, bool key);

    bool m_codesFramesAlone = false; // of the compressor OpenFile started

    // Started compressors for CompressFrame that no call holds.
    std::mutex m_spareMutex;
    std::vector<COMPVARS> m_spare;
};
