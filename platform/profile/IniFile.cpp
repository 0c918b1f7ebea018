#include "IniFile.h"

#include "FileReplace.h"
#include "IniText.h"
#include "Utf8Cut.h"

#include <cstdint>
#include <unistd.h>

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, int size, const std::string& path)
{
    if (size <= 0)
        return {};
    std::string text;
    std::optional<std::string> value;
    if (ReadWholeFile(path, text) == ReadResult::Ok)
        value = CIniText(text).Find(section, key);
    return CutCodePoints(value ? *value : def, static_cast<std::size_t>(size - 1));
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def, const std::string& path)
{
    std::string text;
    if (ReadWholeFile(path, text) != ReadResult::Ok)
        return def;
    const auto value = CIniText(text).Find(section, key);
    if (!value || value->empty())
        return def;
    std::size_t i = 0;
    bool negative = false;
    if ((*value)[0] == '-' || (*value)[0] == '+') {
        negative = (*value)[0] == '-';
        ++i;
    }
    std::uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        number = number * 10u + static_cast<std::uint32_t>((*value)[i] - '0');
    if (negative)
        number = 0u - number;
    return static_cast<int>(number);
}

BOOL WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& path)
{
    if (!IsStorableIniEntry(section, key, value))
        return FALSE;
    CFolderLock lock(path);
    std::string text;
    const ReadResult read = ReadWholeFile(path, text);
    if (read == ReadResult::Failed || (read == ReadResult::Ok && ::access(path.c_str(), W_OK) != 0))
        return FALSE;
    CIniText ini(text);
    ini.Set(section, key, value);
    return ReplaceFile(path, ini.Text(), 0666) ? TRUE : FALSE;
}

BOOL CIniFileText::Set(const std::string& section, const std::string& key, const std::string& value)
{
    if (!IsStorableIniEntry(section, key, value))
        return FALSE;
    CIniText ini(m_text);
    ini.Set(section, key, value);
    m_text = ini.Text();
    return TRUE;
}

BOOL CIniFileText::WriteTo(const std::string& path) const
{
    CFolderLock lock(path);
    return ReplaceFile(path, m_text, 0666, false) ? TRUE : FALSE;
}
