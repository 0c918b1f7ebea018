// CEncAVISetting: the settings record of the AVI writer (codec, quality, key frames, data rate, the
// codec's state block and the chosen audio compression format).
//
// Quality, key frame and data rate start from their defaults in every program run; they travel in
// project files and through the codec dialog. Handler, state block and audio format persist in the
// store key "Software\" + registry position + "\AviVideoSettings" (values "handler" dword, "AviCodec"
// and "AudioCodec" binary) through LoadRegistry and SaveRegistry, which the AVI writer calls when it is
// made and destroyed. Project files keep the two blocks in side files (the *File operations).
//
// The record owns its two blocks and copies them when it is copied. A null state block goes with a
// state size of 0; GetAudioFormat is null when no format is chosen. Not thread-safe: one owner thread.
#pragma once

#include "MemBuff.h"
#include "wintypes.h"

#include <string>

class CEncAVISetting
{
  public:
    // Size of the block SetAudioFormat and LoadAudioFormatFile make.
    static constexpr int kAudioFormatBlock = 256;

    CEncAVISetting() = default;
    CEncAVISetting(const CEncAVISetting& other);
    CEncAVISetting& operator=(const CEncAVISetting& other);
    virtual ~CEncAVISetting() = default;

    // Handler, state block and audio format from the store, at the current registry position. A missing
    // "handler" or one of another type gives "DIB "; a missing block leaves none (binary values of at
    // most 4096 bytes; an "AudioCodec" shorter than a WAVEFORMATEX is not a format).
    void LoadRegistry();
    // Writes "handler" always, "AviCodec" when a state block exists and "AudioCodec" when a format exists.
    void SaveRegistry() const;

    // The state block (null when none) and its size in bytes.
    const BYTE* GetState() const { return m_nStateSize > 0 ? m_state.m_pBuff : nullptr; }
    int GetStateSize() const { return m_nStateSize; }
    // Copies size bytes; size <= 0 or a null block clears the state.
    void SetState(const BYTE* bytes, int size);
    void ClearState();

    // The chosen format (null when none), followed in its block by its extra bytes.
    const WAVEFORMATEX* GetAudioFormat() const;
    // 18 + extra size bytes of the format, never more than its block holds; 0 when none.
    int GetAudioFormatBytes() const;
    // Frees the old block, makes a zeroed 256-byte block and copies 18 + cbSize bytes of format into it
    // (all 256 when cbSize exceeds 237). A null format clears it.
    void SetAudioFormat(const WAVEFORMATEX* format);
    void ClearAudioFormat();

    // Project side files. Each returns FALSE only when the file cannot be opened or fully read/written.
    // Saves write nothing and return TRUE when there is no block to save.
    BOOL SaveStateFile(const std::wstring& path) const;
    // Clears the state, then loads the whole file as the state block.
    BOOL LoadStateFile(const std::wstring& path);
    BOOL SaveAudioFormatFile(const std::wstring& path) const;
    // Clears the format, then loads the first 256 bytes of the file (all of it when shorter) into a
    // zeroed 256-byte block.
    BOOL LoadAudioFormatFile(const std::wstring& path);

    int m_nQuality = 100;                                 // 0 to 100
    int m_nKeyFrame = 15;                                 // a key frame every this many frames
    int m_nDataRate = 300;                                // kilobytes per second
    FOURCC m_fccHandler = MakeFourCC('D', 'I', 'B', ' '); // "DIB " is uncompressed 24-bit RGB

  private:
    void CopyBlocks(const CEncAVISetting& other);

    int m_nStateSize = 0;
    CMemBuffBase<BYTE> m_state;
    CMemBuffBase<BYTE> m_audioFormat;
};
