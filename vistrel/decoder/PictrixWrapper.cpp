#include "PictrixWrapper.h"

#include "TextConv.h"

#include <cstring>

static_assert(sizeof(PictrixBitmapHeader) == sizeof(BITMAPINFOHEADER));

namespace
{

// Holds the narrow form of a wide argument for the duration of one call.
class NarrowArg
{
  public:
    explicit NarrowArg(const wchar_t* text)
    {
        if (text)
            WideToNarrow(text, m_buffer);
    }
    const char* Get() const { return m_buffer.m_pBuff; }

  private:
    CMemBuffBase<char> m_buffer;
};

std::wstring Wide(const char* text)
{
    if (!text)
        return {};
    CMemBuffBase<wchar_t> buffer;
    if (!NarrowToWide(text, buffer) || !buffer.m_pBuff)
        return {};
    return buffer.m_pBuff;
}

} // namespace

int CPictrix::Initialize(int flags)
{
    return Pictrix_Initialize(flags);
}
int CPictrix::SetCallback(PictrixCallback callback)
{
    return Pictrix_SetCallback(callback);
}
int CPictrix::DecodeNext()
{
    return Pictrix_DecodeNext();
}
int CPictrix::IsAudioOnly()
{
    return Pictrix_IsAudioOnly();
}
PictrixStatus* CPictrix::GetStatus()
{
    return Pictrix_GetStatus();
}
int CPictrix::EndStep()
{
    return Pictrix_EndStep();
}
unsigned int CPictrix::GetTimeSeconds()
{
    return Pictrix_GetTimeSeconds();
}
int CPictrix::Seek(DWORD low, DWORD high, int mode)
{
    return Pictrix_Seek(low, high, mode);
}
int CPictrix::AddFile(const wchar_t* path)
{
    return Pictrix_AddFile(NarrowArg(path).Get());
}
int CPictrix::OpenList()
{
    return Pictrix_OpenList();
}
int CPictrix::ClearFiles()
{
    return Pictrix_ClearFiles();
}
unsigned char* CPictrix::GetFrameBits()
{
    return Pictrix_GetFrameBits();
}
int CPictrix::GetFileCount()
{
    return Pictrix_GetFileCount();
}
std::wstring CPictrix::GetFileName(int index)
{
    return Wide(Pictrix_GetFileName(index));
}
int CPictrix::Prepare()
{
    return Pictrix_Prepare();
}
int CPictrix::GetOpenError()
{
    return Pictrix_GetOpenError();
}
double CPictrix::GetFrameRate()
{
    return Pictrix_GetFrameRate();
}
int CPictrix::SetAudioOutput(int mode, const wchar_t* path)
{
    return Pictrix_SetAudioOutput(mode, NarrowArg(path).Get());
}
std::wstring CPictrix::GetAudioFileName()
{
    return Wide(Pictrix_GetAudioFileName());
}
int CPictrix::SetProgramme(int number)
{
    return Pictrix_SetProgramme(number);
}
int CPictrix::GetProgrammeCount()
{
    return Pictrix_GetProgrammeCount();
}
int CPictrix::GetProgramme()
{
    return Pictrix_GetProgramme();
}
int CPictrix::GetProgrammeNumber(int index)
{
    return Pictrix_GetProgrammeNumber(index);
}
int CPictrix::GetDamagedCount()
{
    return Pictrix_GetDamagedCount();
}
int CPictrix::SetAudioTrack(int track)
{
    return Pictrix_SetAudioTrack(track);
}
int CPictrix::GetAudioTrack()
{
    return Pictrix_GetAudioTrack();
}
int CPictrix::GetBitRate()
{
    return Pictrix_GetBitRate();
}
std::int64_t CPictrix::GetBitsPerSecond()
{
    return std::int64_t{Pictrix_GetBitRate()} * 400;
}

std::wstring CPictrix::GetAspectText()
{
    char buffer[PICTRIX_TEXT_BYTES] = {};
    Pictrix_GetAspectText(buffer);
    return Wide(buffer);
}

std::wstring CPictrix::GetTrackText(int track)
{
    char buffer[PICTRIX_TEXT_BYTES] = {};
    Pictrix_GetTrackText(track, buffer);
    return Wide(buffer);
}

int CPictrix::GetSubtitleCount()
{
    return Pictrix_GetSubtitleCount();
}
std::wstring CPictrix::GetSubtitleText(int index)
{
    char buffer[PICTRIX_TEXT_BYTES] = {};
    Pictrix_GetSubtitleText(index, buffer);
    return Wide(buffer);
}
int CPictrix::SetSubtitle(int index)
{
    return Pictrix_SetSubtitle(index);
}
int CPictrix::GetSubtitle()
{
    return Pictrix_GetSubtitle();
}
std::string CPictrix::GetSubtitleHeader()
{
    return Pictrix_GetSubtitleHeader();
}
bool CPictrix::GetSubtitleImage(PictrixSubtitleImage& image)
{
    return Pictrix_GetSubtitleImage(&image) == 0;
}
int CPictrix::GetSubtitlePacketCount()
{
    return Pictrix_GetSubtitlePacketCount();
}
bool CPictrix::GetSubtitlePacket(int index, PictrixSubtitlePacket& packet)
{
    return Pictrix_GetSubtitlePacket(index, &packet) == 0;
}

int CPictrix::EndRun(int stoppedByUser)
{
    return Pictrix_EndRun(stoppedByUser);
}
int CPictrix::SetAudioMode(int mode)
{
    return Pictrix_SetAudioMode(mode);
}
int CPictrix::GetPCM(unsigned char** data)
{
    return Pictrix_GetPCM(data);
}
int CPictrix::GetSampleRate()
{
    return Pictrix_GetSampleRate();
}
int CPictrix::GetSilenceCount()
{
    return Pictrix_GetSilenceCount();
}

bool CPictrix::GetFramePlanes(PictrixPlanes& planes)
{
    return Pictrix_GetFramePlanes(&planes) == 0;
}

int CPictrix::SetDeinterlace(int mode)
{
    return Pictrix_SetDeinterlace(mode);
}

BITMAPINFOHEADER CPictrix::GetFrameHeader()
{
    const PictrixBitmapHeader header = Pictrix_GetFrameHeader();
    BITMAPINFOHEADER out;
    std::memcpy(&out, &header, sizeof out);
    return out;
}
