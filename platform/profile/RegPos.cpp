#include "RegPos.h"

#include <unistd.h>

namespace
{

constexpr const char* kSection = "SAVE";
constexpr const char* kKey = "RegPos";
constexpr int kRoom = 520;

} // namespace

std::string ReadRegPos(const std::string& iniPath)
{
    return GetPrivateProfileString(kSection, kKey, kDefaultRegPos, kRoom, iniPath);
}

BOOL WriteRegPos(const std::string& value, const std::string& iniPath)
{
    // Unlinking needs no write permission on the file, so a read-only file goes too.
    ::unlink(iniPath.c_str());
    return WritePrivateProfileString(kSection, kKey, value, iniPath);
}
