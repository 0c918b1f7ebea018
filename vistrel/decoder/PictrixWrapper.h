// CPictrix: the program's face of the decoder component (libpictrix), one member per operation.
//
// The component keeps one global decoder, so the program creates exactly one CPictrix (the view
// holds it through CMemBuffClassBaseConst<CPictrix>). It has no data of its own. All members run on
// the thread that runs the decoder (the user-interface thread). Wide strings going in are converted
// to the narrow system encoding (UTF-8); a null or unconvertible string is passed on as null. Narrow
// strings coming back are converted to wide; a null or unconvertible one gives an empty string.
// The status record and the picture bits belong to the component: never free them.
#pragma once

#include "pictrix.h"
#include "wintypes.h"

#include <cstdint>
#include <string>

class CPictrix
{
  public:
    virtual ~CPictrix() = default;

    int Initialize(int flags);
    int SetCallback(PictrixCallback callback);
    int DecodeNext();
    int IsAudioOnly();
    PictrixStatus* GetStatus();
    int EndStep();
    unsigned int GetTimeSeconds();
    int Seek(DWORD low, DWORD high, int mode);
    int AddFile(const wchar_t* path);
    int OpenList();
    int ClearFiles();
    unsigned char* GetFrameBits();
    bool GetFramePlanes(PictrixPlanes& planes);
    int SetDeinterlace(int mode);
    int GetFileCount();
    std::wstring GetFileName(int index);
    int Prepare();
    int GetOpenError();
    double GetFrameRate();
    int SetAudioOutput(int mode, const wchar_t* path);
    std::wstring GetAudioFileName();
    int SetProgramme(int number);
    int GetProgrammeCount();
    int GetProgramme();
    int GetProgrammeNumber(int index);
    int GetDamagedCount();
    int SetAudioTrack(int track);
    int GetAudioTrack();
    int GetBitRate();
    std::int64_t GetBitsPerSecond(); // GetBitRate in bit/s, past the range of int
    std::wstring GetAspectText();
    std::wstring GetTrackText(int track);
    int GetSubtitleCount();
    std::wstring GetSubtitleText(int index);
    int SetSubtitle(int index);
    int GetSubtitle();
    std::string GetSubtitleHeader();
    bool GetSubtitleImage(PictrixSubtitleImage& image);
    int GetSubtitlePacketCount();
    bool GetSubtitlePacket(int index, PictrixSubtitlePacket& packet);
    int EndRun(int stoppedByUser);
    int SetAudioMode(int mode);
    int GetPCM(unsigned char** data);
    int GetSampleRate();
    int GetSilenceCount();
    BITMAPINFOHEADER GetFrameHeader();
};
