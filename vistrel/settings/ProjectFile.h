// The project file: one encoding job as an INI file (sections SRC, DST, WMV, AVI, ACM, MP4, FILTER_SECTION;
// keys in SettingKeys.h, ProjectKey), with its reader and writer.
//
// Reading is in two steps because some defaults depend on the opened source: ReadProjectSources gives
// the source list to open; once it is open the caller fills CProjectDefaults from the current state and
// ReadProjectFile gives the whole record. Applying the record to the view is the caller's job;
// ApplyAvi applies its AVI part to the writer's settings, side files included. Malformed or missing
// files give the defaults. Not thread-safe: one owner thread.
#pragma once

#include "ClipRect.h"
#include "Mp4Choice.h"
#include "SettingKeys.h"
#include "WmvChoice.h"
#include "wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CEncAVISetting;
class CInfo;

// The current state a project's missing keys fall back to.
struct CProjectDefaults {
    WmvChoice wmv;
    Mp4Choice mp4;
    int interlaced = InfoKey::InterLaced.intDefault; // the default deinterlace of the output settings
    int pictureWidth = 0;                            // the decoded picture
    int pictureHeight = 0;
    std::uint64_t rangeStart = 0; // the current range, kept when the project plays the whole source
    std::uint64_t rangeEnd = 0;

    // WMV and MP4 settings and default deinterlace from the output settings, the rest as given.
    static CProjectDefaults From(const CInfo& info, int pictureWidth, int pictureHeight,
                                 std::uint64_t rangeStart, std::uint64_t rangeEnd);
};

struct CProjectFile {
    std::vector<std::wstring> sources;                // in play order
    int programme = ProjectKey::Programme.intDefault; // transport-stream programme number, 0 the first
    std::wstring dstName;
    bool outAvi = false; // DST_NAME ends in ".avi" in any letter case
    bool outMp4 = false; // DST_NAME ends in ".mp4" or ".mkv" in any letter case; neither: WMV

    bool OutWmv() const { return !outAvi && !outMp4; }

    // [WMV]: read for WMV projects only, else the defaults' choice.
    WmvChoice wmv;

    // [MP4]: read for MP4 projects only, else the defaults' choice; the container follows DST_NAME.
    Mp4Choice mp4;

    // [AVI] and [ACM]: read for AVI projects only, else these defaults.
    FOURCC aviHandler = static_cast<FOURCC>(ProjectKey::AviHandler.intDefault);
    int aviDataRate = ProjectKey::AviDataRate.intDefault;
    int aviKeyFrame = ProjectKey::AviKeyFrame.intDefault;
    int aviQuality = ProjectKey::AviQuality.intDefault;
    std::wstring aviLpState;                      // video side file name, no folder
    int wavComp = ProjectKey::WavComp.intDefault; // 0 video only, 1 video and audio
    std::wstring acmLpState;                      // audio side file name, read when wavComp is not 0

    // [FILTER_SECTION]
    int interlaced = InfoKey::InterLaced.intDefault; // 0 to 5, DeinterlaceMode.h
    int fps45 = ProjectKey::Fps45.intDefault;
    ClipRect clip{ProjectKey::ClipLeft.intDefault, ProjectKey::ClipTop.intDefault, 0, 0};
    int dstWidth = 0;
    int dstHeight = 0;
    int rangeOn = ProjectKey::Hanisitei.intDefault; // HANISITEI
    std::uint64_t rangeStart = 0;                   // read when rangeOn is not 0, else the defaults' range
    std::uint64_t rangeEnd = 0;
    int luminanceG = ProjectKey::LuminanceG.intDefault;
    int luminanceL = ProjectKey::LuminanceL.intDefault;
    int audioVolume = ProjectKey::AudioVolume.intDefault;
    int audioTrack = ProjectKey::AudioCharp.intDefault; // 0 to 7, 100 for no audio
    int subtitle = ProjectKey::Subtitle.intDefault;     // subtitle stream index, -1 none
    int subMode = ProjectKey::SubMode.intDefault;       // 0 copied into Matroska, 1 burned in
    int subForced = ProjectKey::SubForced.intDefault;   // 1: burn only the forced subtitles

    // Copies handler, data rate, key frame and quality from the writer's settings.
    void SetAvi(const CEncAVISetting& avi);
    // Gives handler, data rate, key frame and quality to the writer's settings, loads the codec state
    // from the video side file and, when wavComp is not 0, the audio format from the audio side file
    // (a missing side file clears what it holds). projectPath locates the side files.
    void ApplyAvi(const std::wstring& projectPath, CEncAVISetting& avi) const;
};

// SRC_NAME000 up to SRC_NAME255, stopping at the first missing or empty one.
std::vector<std::wstring> ReadProjectSources(const std::wstring& path);
// The programme number the sources open with (PROGRAMME, 0 when missing).
int ReadProjectProgramme(const std::wstring& path);

CProjectFile ReadProjectFile(const std::wstring& path, const CProjectDefaults& defaults);

// Who writes: the save command (the WMV, MP4 or AVI section by the output kind, WAV_COMP, ACM when
// wavComp is not 0, FILTER_SECTION; side files named after the project) or Plandeck (only the
// sources, DST, WMV always, MP4 for MP4 projects, AVI and ACM for AVI projects without WAV_COMP, no
// FILTER_SECTION; the shared side files "Video.iniVid" and "Audio.iniVid").
enum class ProjectWriter { SaveCommand, Plandeck };

// Writes the project in place of an existing file (read-only too) in one replacement, so a failure
// leaves the previous file whole. For AVI projects the side files are written (each replaced whole)
// from avi (nothing when avi is null or holds no block); a side file that cannot be written is
// ignored, as the project still names it. FALSE when the project file cannot be written.
BOOL WriteProjectFile(const std::wstring& path, const CProjectFile& project, ProjectWriter writer,
                      const CEncAVISetting* avi);

// Folder of projectPath joined with a side file name.
std::wstring ProjectSidePath(const std::wstring& projectPath, const std::wstring& name);

// The 64-bit position split into the two halves a project stores, each as a signed 32-bit number.
void SplitPosition(std::uint64_t position, int& low, int& high);
std::uint64_t JoinPosition(int low, int high);
