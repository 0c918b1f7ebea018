#include "IniCreate.h"

#include "IniFile.h"
#include "TextConv.h"

#include <cerrno>
#include <unistd.h>

BOOL CIniCreate::Create(const std::wstring& path)
{
    m_path = path;
    // Unlinking needs no write permission on the file, so a read-only file goes too.
    if (::unlink(ToNarrow(path).c_str()) != 0 && errno != ENOENT)
        return FALSE;
    return TRUE;
}

BOOL CIniCreate::WriteInt(const std::wstring& section, const std::wstring& key, int value)
{
    return WriteString(section, key, std::to_wstring(value));
}

BOOL CIniCreate::WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& text)
{
    return WritePrivateProfileString(ToNarrow(section), ToNarrow(key), ToNarrow(text), ToNarrow(m_path));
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
