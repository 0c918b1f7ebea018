// The exported C functions: each forwards to the one decoder state.
#include "pictrix.h"
#include "Session.h"

#include <cstddef>

static_assert(offsetof(PictrixStatus, streamLength) == 2048);
static_assert(offsetof(PictrixStatus, fileBase) == 2056);
static_assert(offsetof(PictrixStatus, iframeRequest) == 2088);
static_assert(offsetof(PictrixStatus, fileOffset) == 2096);
static_assert(sizeof(PictrixBitmapHeader) == 40);

namespace
{
Session& State()
{
    static Session session;
    return session;
}
} // namespace

extern "C" {

int Pictrix_Initialize(int flags)
{
    return State().Initialize(flags);
}
int Pictrix_SetCallback(PictrixCallback callback)
{
    return State().SetCallback(callback);
}
int Pictrix_DecodeNext(void)
{
    return State().DecodeNext();
}
int Pictrix_IsAudioOnly(void)
{
    return State().IsAudioOnly();
}
PictrixStatus* Pictrix_GetStatus(void)
{
    return State().GetStatus();
}
int Pictrix_EndStep(void)
{
    return State().EndStep();
}
unsigned int Pictrix_GetTimeSeconds(void)
{
    return State().GetTimeSeconds();
}
int Pictrix_Seek(uint32_t low, uint32_t high, int /*mode*/)
{
    return State().Seek((static_cast<std::uint64_t>(high) << 32) | low);
}
int Pictrix_AddFile(const char* path)
{
    return State().AddFile(path);
}
int Pictrix_OpenList(void)
{
    return State().OpenList();
}
int Pictrix_ClearFiles(void)
{
    return State().ClearFiles();
}
unsigned char* Pictrix_GetFrameBits(void)
{
    return State().GetFrameBits();
}
int Pictrix_GetFramePlanes(PictrixPlanes* planes)
{
    return State().GetFramePlanes(planes);
}
int Pictrix_SetDeinterlace(int mode)
{
    return State().SetDeinterlace(mode);
}
int Pictrix_GetFileCount(void)
{
    return State().GetFileCount();
}
const char* Pictrix_GetFileName(int index)
{
    return State().GetFileName(index);
}
int Pictrix_Prepare(void)
{
    return State().Prepare();
}
int Pictrix_GetOpenError(void)
{
    return State().GetOpenError();
}
double Pictrix_GetFrameRate(void)
{
    return State().GetFrameRate();
}
int Pictrix_SetAudioOutput(int mode, const char* path)
{
    return State().SetAudioOutput(mode, path);
}
const char* Pictrix_GetAudioFileName(void)
{
    return State().GetAudioFileName();
}
int Pictrix_SetAudioTrack(int track)
{
    return State().SetAudioTrack(track);
}
int Pictrix_GetAudioTrack(void)
{
    return State().GetAudioTrack();
}
int Pictrix_GetBitRate(void)
{
    return State().GetBitRate();
}
int Pictrix_GetAspectText(char* buffer)
{
    return State().GetAspectText(buffer);
}
int Pictrix_GetTrackText(int track, char* buffer)
{
    return State().GetTrackText(track, buffer);
}
int Pictrix_EndRun(int stoppedByUser)
{
    return State().EndRun(stoppedByUser);
}
int Pictrix_SetAudioMode(int mode)
{
    return State().SetAudioMode(mode);
}
int Pictrix_GetPCM(unsigned char** data)
{
    return State().GetPCM(data);
}
int Pictrix_GetSampleRate(void)
{
    return State().GetSampleRate();
}
int Pictrix_GetSilenceCount(void)
{
    return State().GetSilenceCount();
}
PictrixBitmapHeader Pictrix_GetFrameHeader(void)
{
    return State().GetFrameHeader();
}

int Pictrix_SetProgramme(int number)
{
    return State().SetProgramme(number);
}
int Pictrix_GetProgrammeCount(void)
{
    return State().GetProgrammeCount();
}
int Pictrix_GetProgramme(void)
{
    return State().GetProgramme();
}
int Pictrix_GetProgrammeNumber(int index)
{
    return State().GetProgrammeNumber(index);
}
int Pictrix_GetDamagedCount(void)
{
    return State().GetDamagedCount();
}

int Pictrix_GetSubtitleCount(void)
{
    return State().GetSubtitleCount();
}
int Pictrix_GetSubtitleText(int index, char* buffer)
{
    return State().GetSubtitleText(index, buffer);
}
int Pictrix_SetSubtitle(int index)
{
    return State().SetSubtitle(index);
}
int Pictrix_GetSubtitle(void)
{
    return State().GetSubtitle();
}
const char* Pictrix_GetSubtitleHeader(void)
{
    return State().GetSubtitleHeader();
}
int Pictrix_GetSubtitleImage(PictrixSubtitleImage* image)
{
    return State().GetSubtitleImage(image);
}
int Pictrix_GetSubtitlePacketCount(void)
{
    return State().GetSubtitlePacketCount();
}
int Pictrix_GetSubtitlePacket(int index, PictrixSubtitlePacket* packet)
{
    return State().GetSubtitlePacket(index, packet);
}
} // extern "C"
