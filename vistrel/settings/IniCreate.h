// CIniCreate: one INI file (project files, "Setting.ini") read and written through the private-profile
// functions of IniFile.h, with their rules. Holds only the path; every call opens the file afresh.
// Not thread-safe: one owner thread.
#pragma once

#include "wintypes.h"

#include <string>

class CIniCreate
{
  public:
    // Room of GetString's read, in characters including the terminator.
    static constexpr int kStringRoom = 520;

    virtual ~CIniCreate() = default;
    // Stores the path and deletes a file of that name (read-only or not), so the next write starts a new
    // file. FALSE when an existing file cannot be deleted.
    virtual BOOL Create(const std::wstring& path);
    // Writes the number as "%d" text.
    virtual BOOL WriteInt(const std::wstring& section, const std::wstring& key, int value);
    virtual BOOL WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text);
    // Stores the path only.
    virtual void Open(const std::wstring& path);
    virtual int GetInt(const std::wstring& section, const std::wstring& key, int def);
    // At most kStringRoom - 1 characters.
    virtual std::wstring GetString(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& def);

    const std::wstring& Path() const { return m_path; }

  private:
    std::wstring m_path;
};
