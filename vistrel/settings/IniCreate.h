// CIniCreate: one INI file (project files, "Setting.ini") read and written with the private-profile
// rules of IniFile.h. Reads open the file afresh; writes build a new file in memory that Commit puts
// in place of the old one in one replacement, so a failed write leaves the previous file whole.
// Not thread-safe: one owner thread.
#pragma once

#include "IniFile.h"
#include "wintypes.h"

#include <string>

class CIniCreate
{
  public:
    // Room of GetString's read, in characters including the terminator.
    static constexpr int kStringRoom = 520;

    virtual ~CIniCreate() = default;
    // Stores the path and starts a new, empty file in memory; the disk is not touched until Commit.
    virtual BOOL Create(const std::wstring& path);
    // Writes the number as "%d" text.
    virtual BOOL WriteInt(const std::wstring& section, const std::wstring& key, int value);
    virtual BOOL WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text);
    // Replaces a file of the path (read-only or not) with what was written since Create. FALSE when the
    // file cannot be written whole; the previous file then stays as it was.
    virtual BOOL Commit();
    // Stores the path only.
    virtual void Open(const std::wstring& path);
    virtual int GetInt(const std::wstring& section, const std::wstring& key, int def);
    // At most kStringRoom - 1 characters.
    virtual std::wstring GetString(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& def);

    const std::wstring& Path() const { return m_path; }

  private:
    std::wstring m_path;
    CIniFileText m_text;
};
