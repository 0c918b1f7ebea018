// CAudioInfo: the audio-extraction settings record, kept in the application profile (AppProfile.h),
// section "DATA", keys and defaults in SettingKeys.h (AudioKey). Loads every key when made (a missing
// key gives its default) and saves its changed keys when destroyed. Not thread-safe: the UI thread only.
#pragma once

#include "ProfileWritten.h"
#include "SettingKeys.h"

#include <string>

class CAudioInfo
{
  public:
    CAudioInfo();
    CAudioInfo(const CAudioInfo&) = default;
    CAudioInfo& operator=(const CAudioInfo&) = default;
    virtual ~CAudioInfo();

    void Load();
    // Writes every key that changed since this record (or the one it copies) last wrote it.
    void Save() const;

    int m_nEncType = AudioKey::EncType.intDefault;     // stored and loaded only
    int m_nCbrBps = AudioKey::CbrBps.intDefault;       // stored and loaded only
    int m_nVbr = AudioKey::Vbr.intDefault;             // stored and loaded only
    int m_nQual = AudioKey::Qual.intDefault;           // stored and loaded only
    int m_nVbrBps = AudioKey::VbrBps.intDefault;       // stored and loaded only
    int m_nWma7 = AudioKey::Wma7.intDefault;           // 1-based system profile number, version 7
    int m_nWma4 = AudioKey::Wma4.intDefault;           // 1-based system profile number, version 4
    std::wstring m_strWmaPRX;                          // profile file for kind 2
    int m_nWma2Pass = AudioKey::Wma2Pass.intDefault;   // 1: two passes for a PRX profile
    int m_nWmaSelect = AudioKey::WmaSelect.intDefault; // 0 version 4, 1 version 7, 2 PRX file
    int m_nVolume = AudioKey::Vol.intDefault; // stored and loaded only; CInfo's volume is the one in use

  private:
    mutable CProfileWritten m_written;
};
