// CEncWMV: writes processed frames to a Windows Media file through the platform's Windows Media
// writer, with the encoding fixed by a system profile (version and 1-based position) or a PRX file.
// Profiles that need two passes run a preprocessing pass first (SetTwoPass before loading a PRX).
//
// Results are the program's error numbers (0 = success) except CreateWriter, SetVideoInput and
// SetAudioInput, which return the platform status (negative = failure), and Close, which returns
// the status of ending the writing. Frames are RGB (or YUV) bits matching the format given to Open,
// or 4:2:0 planes after TakePlanes, read and copied during WriteFrame/WriteFramePlanes; the object
// keeps no caller pointers. The writer, profile and input interfaces are owned here and released by
// ReleaseAll/Close; Close is always safe. One thread at a time (the engine's or its WMV writer's).
#pragma once

#include "DibFrameConverter.h"
#include "WmWriter.h"

#include <memory>

// The AVISTREAMINFOW layout; only scale, rate, start and the frame rectangle are filled.
#pragma pack(push, 1)
struct WmvStreamInfo {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    wmf::RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char16_t szName[64];
};
#pragma pack(pop)
static_assert(sizeof(WmvStreamInfo) == 204);

class CEncWMV
{
  public:
    CEncWMV();
    CEncWMV(const CEncWMV&) = delete;
    CEncWMV& operator=(const CEncWMV&) = delete;
    virtual ~CEncWMV();

    // 0 or 3004 (missing, empty, unreadable or not a UTF-16 profile; null or empty path).
    virtual int LoadProfileFile(const wchar_t* path);
    // version 0/1/2 = 4.0/7.0/8.0 with the 1-based index of that version; 0 or 3001.
    virtual int LoadSystemProfile(int version, int index4, int index7, int index8);
    // frameFormat null: no video (WMA). rate: frames per second x 10000. 0 (also when already
    // open, changing nothing), 3002, 3003, or the preprocessing error in two-pass mode.
    virtual int Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate, int audioRate,
                     int channels, int bits);
    // bits: one frame of the Open format. 0 or 3008; 0 without a video input.
    virtual int WriteFrame(const BYTE* bits);
    virtual int Close();
    virtual int EndPass();
    virtual int BeginPreprocessing();
    virtual int IsTwoPass();
    virtual void SetTwoPass(int flag);
    virtual void SetVideoFormat(const BITMAPINFOHEADER* frameFormat, int rate);
    virtual void ReleaseAll();
    virtual wmf::HRESULT CreateWriter(const wchar_t* path);
    virtual wmf::HRESULT SetVideoInput();
    virtual wmf::HRESULT SetAudioInput(int rate, int channels, int bits);

    // Before Open: the writer takes the pictures as 4:2:0 planes of the Open format's even size
    // (WriteFramePlanes), and WriteFrame converts the DIBs of that format to them. Close ends it.
    void TakePlanes() { m_takesPlanes = true; }
    bool TakesPlanes() const { return m_takesPlanes; }
    // planes: Y, Cb and Cr top-down, with their pitches. 0 or 3008.
    int WriteFramePlanes(const BYTE* const planes[3], const int pitches[3]);

  protected:
    // Bytes of one frame of the Open format.
    DWORD FrameBytes() const;

    int m_framesWritten = 0;
    std::unique_ptr<wmf::WmProfile> m_profile;
    std::unique_ptr<wmf::WmWriter> m_writer;
    std::unique_ptr<wmf::WmInputMediaProps> m_videoProps;
    DWORD m_videoInput = 0;
    WmvStreamInfo m_streamInfo{};
    BITMAPINFOHEADER m_frameFormat{};
    wmf::WmWriterPreprocess* m_preprocess = nullptr; // part of m_writer
    int m_twoPass = 0;
    std::unique_ptr<wmf::WmInputMediaProps> m_audioProps;
    DWORD m_audioInput = 0;
    int m_open = 0;

  private:
    int WriteSample(wmf::WmBuffer& sample);

    bool m_takesPlanes = false;
    DibFrameConverter m_dibToPlanes; // WriteFrame's DIBs when the writer takes planes
};
