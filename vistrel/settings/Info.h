// CInfo: the output settings record, kept in the application profile (AppProfile.h), section "DATA",
// keys and defaults in SettingKeys.h (InfoKey).
//
// A record loads in its constructor (Init: load, settle the output folder, save) and saves its
// changed keys when destroyed. The document owns one (documentRecord TRUE: default deinterlace 3);
// dialogs make their own (FALSE: default 0), overwrite it with the caller's record and copy it back
// after OK; a copy that is cancelled still saves what it changed. Copies are field by field, with what
// the record last wrote. Nothing here changes the process's current folder. Not thread-safe: the UI
// thread only.
#pragma once

#include "Mp4Choice.h"
#include "ProfileWritten.h"
#include "SettingKeys.h"
#include "WmvChoice.h"
#include "wintypes.h"

#include <string>

class CInfo
{
  public:
    explicit CInfo(BOOL documentRecord);
    CInfo(const CInfo&) = default;
    CInfo& operator=(const CInfo&) = default;
    virtual ~CInfo();

    // Reads every key, the field's current value serving as default ("VOL" defaults to 100 and
    // "uwagaki" to 0), then saves.
    void Load();
    // Writes every key that changed since this record (or the one it copies) last wrote it.
    void Save() const;
    // Load; an empty or missing output folder becomes the default output folder
    // (DefaultOutputFolder, not made here); then ValidateDir.
    void Init();
    // Drops trailing '/' from the output folder; when it is neither an existing folder nor the
    // default output folder, the default takes its place and the result is FALSE. Saves.
    BOOL ValidateDir();
    // Makes the output folder with its missing parents, as writing into it begins; FALSE when it
    // still is no folder.
    BOOL MakeOutputFolder() const;

    std::wstring m_strHozon;                            // output folder
    int m_nPerFile = InfoKey::PerFile.intDefault;       // image sequences keep pictures numbered n x this
    int m_nQuality = InfoKey::Quality.intDefault;       // JPEG quality 1 to 100
    WmvChoice m_wmv;                                    // keys WMV, WMV4, WMV7, WMV8, PRX, WMV2PASS
    Mp4Choice m_mp4;                                    // keys MP4*
    int m_nFps = InfoKey::Fps.intDefault;               // frames per second x 10000
    int m_nInterLaced = InfoKey::InterLaced.intDefault; // default deinterlace mode 0 to 5
    int m_nVolume = InfoKey::Vol.intDefault;            // percent, for every audio path
    int m_nUwagaki = InfoKey::Uwagaki.intDefault;       // when a file exists: 0 overwrite, 1 renumber, 2 ask
    int m_nSubMode = InfoKey::SubMode.intDefault;     // chosen subtitles: 0 copied into Matroska, 1 burned in
    int m_nSubForced = InfoKey::SubForced.intDefault; // 1: burn only the forced subtitles

  private:
    mutable CProfileWritten m_written;
};
