#include "AppProfile.h"

#include <memory>

namespace
{

std::unique_ptr<CProfileStore>& Store()
{
    static std::unique_ptr<CProfileStore> store;
    return store;
}

} // namespace

void SetApplicationProfile(const std::string& regPos, const std::string& appName)
{
    Store() = std::make_unique<CProfileStore>("Software\\" + regPos + "\\" + appName);
}

const CProfileStore& ApplicationProfile()
{
    static const CProfileStore none("");
    return Store() ? *Store() : none;
}

int GetProfileInt(const std::string& section, const std::string& key, int def)
{
    auto value = ApplicationProfile().ReadDword(section, key);
    return value ? static_cast<int>(*value) : def;
}

std::string GetProfileString(const std::string& section, const std::string& key, const std::string& def)
{
    auto value = ApplicationProfile().ReadString(section, key);
    return value ? *value : def;
}

BOOL WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return WriteProfileValues({{section, key, static_cast<DWORD>(value)}});
}

BOOL WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    return WriteProfileValues({{section, key, value}});
}

BOOL WriteProfileValues(const std::vector<CProfileValue>& values)
{
    return Store() ? Store()->Write(values) : FALSE;
}
