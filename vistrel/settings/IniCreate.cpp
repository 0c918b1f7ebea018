/*
 * Writes are converted to narrow text and collected in an in-memory CIniFileText that reaches the
 * disk only through Commit. Reads convert the names and ask the private-profile readers for the
 * stored path each time. A read made after a write but before Commit therefore still returns the
 * file's old value.
 */
#include "IniCreate.h"

#include "IniFile.h"
#include "TextConv.h"

BOOL CIniCreate::Create(const std::wstring& path)
{
    m_path = path;
    // A fresh text drops anything written since an earlier Create, so a second Create starts from
    // an empty file.
    m_text = CIniFileText();
    return TRUE;
}

BOOL CIniCreate::WriteInt(const std::wstring& section, const std::wstring& key, int value)
{
    return WriteString(section, key, std::to_wstring(value));
}

BOOL CIniCreate::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text)
{
    return m_text.Set(ToNarrow(section), ToNarrow(key), ToNarrow(text));
}

BOOL CIniCreate::Commit()
{
    return m_text.WriteTo(ToNarrow(m_path));
}

void CIniCreate::Open(const std::wstring& path)
{
    m_path = path;
}

int CIniCreate::GetInt(const std::wstring& section, const std::wstring& key, int def)
{
    return GetPrivateProfileInt(ToNarrow(section), ToNarrow(key), def, ToNarrow(m_path));
}

std::wstring CIniCreate::GetString(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& def)
{
    return ToWide(GetPrivateProfileString(ToNarrow(section), ToNarrow(key), ToNarrow(def), kStringRoom,
                                          ToNarrow(m_path)));
}
