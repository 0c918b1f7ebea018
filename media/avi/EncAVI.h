// CEncAVI: the base of the AVI writer chain. Writes 24-bit frames as video through a compressed
// stream made over the file's video stream with the settings' handler ("DIB ": uncompressed).
//
// Chain: CEncAVI -> CEncAVI_Comp (compresses frames itself) -> CEncAVIAudio (audio stream)
// -> CEncAVIAudioComp (audio conversion, silence fill) -> CEncAVI2 (falls back to uncompressed).
//
// Contract:
// - int results: 0 success, -2 cancelled chooser, else an error number (2001 file, 2003 stream,
//   2004 codec, 2005 format, 2006 video write, 2115 audio write, 2201 compressor start,
//   2202 no compressed data, 911 audio conversion).
// - Close is safe in any state, twice, or without Open; the constructor and destructor run it.
//   An error leaves the file open; Close keeps what was written. Close finishes the file and returns
//   2006 (2115 for the audio it still held) when that writing fails, as on a full disk.
// - The settings load from the store when the writer is made and save when it is destroyed.
// - Frames passed to WriteFrame use the frame format given to Open; the writer does not keep them.
// - One thread: the one that runs the processing engine.
#pragma once

#include "EncAVISetting.h"
#include "VfwApi.h"

class CEncAVI
{
  public:
    CEncAVI();
    CEncAVI(const CEncAVI&) = delete;
    CEncAVI& operator=(const CEncAVI&) = delete;
    virtual ~CEncAVI();

    virtual int WriteFrame(const BYTE* bits);
    virtual int Close();
    virtual int OpenFile(const wchar_t* path);
    virtual void SetupCompressor();
    virtual void ReleaseCompressor();

    // rate: frames per second x 10000.
    int Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate);

    CEncAVISetting& GetSetting() { return m_setting; }
    int FramesWritten() const { return m_nFrames; }

  protected:
    int WriteThroughCompressedStream(const BYTE* bits);
    // A compressor of the settings' handler, given the stored state when it fits (hic null when the
    // handler cannot be opened).
    COMPVARS OpenCompressor() const;

    int m_nFrames = 0;
    PAVIFILE m_pFile = nullptr;
    PAVISTREAM m_pCompressed = nullptr;
    PAVISTREAM m_pRaw = nullptr;
    AVICOMPRESSOPTIONS m_options{};
    COMPVARS m_compVars{};
    AVISTREAMINFOW m_videoInfo{};
    BITMAPINFOHEADER m_frameFormat{};
    CEncAVISetting m_setting;
};
