// CEncAVI2: the AVI writer the processing engine drives. At open it compresses frames itself when
// the handler names an installed compressor, and otherwise writes 24-bit frames uncompressed
// through the compressed stream (the "DIB " handler).
//
// Engine order: Open, [SetAudioInput, ChooseAudioFormat, CreateAudioStream], WriteFrame and
// WriteAudio as data arrives, Close.
#pragma once

#include "EncAVIAudioComp.h"

class CEncAVI2 : public CEncAVIAudioComp
{
  public:
    CEncAVI2() = default;
    ~CEncAVI2() override;

    int WriteFrame(const BYTE* bits) override;
    int OpenFile(const wchar_t* path) override;

    // Restores the stored audio choice, then sets the PCM the engine will pass.
    void SetAudioInput(int rate, int bits, int channels);
    // The audio format chooser; 0 after a choice (stored in the settings), -2 after cancel.
    int ChooseAudioFormat(void* ownerWindow);

    bool OwnCompression() const { return m_nOwnCompression != 0; }
    // Frames may go through CompressFrame on any threads and WriteCompressed in order.
    bool CompressesFramesAlone() const { return OwnCompression() && CompressorCodesFramesAlone(); }

  private:
    int m_nOwnCompression = 0;
};
