#include "ProfileStore.h"

#include "FileReplace.h"
#include "RegText.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace
{

constexpr const char* kRoot = "HKEY_CURRENT_USER";

std::vector<std::string> KeyLevels(const std::string& keyPath)
{
    std::vector<std::string> levels;
    std::string level;
    for (char c : keyPath + '\\') {
        if (c == '\\' || c == '/') {
            if (!level.empty())
                levels.push_back(level);
            level.clear();
        } else {
            level += c;
        }
    }
    return levels;
}

std::string SectionHeader(const std::string& keyPath, const std::string& section)
{
    std::string header = std::string(kRoot) + '\\' + keyPath;
    for (const auto& level : KeyLevels(section))
        header += '\\' + level;
    return header;
}

// The parsed store file; nothing when it cannot be read.
std::optional<CRegText> ReadStore(const std::string& file)
{
    std::string text;
    if (file.empty() || ReadWholeFile(file, text) != ReadResult::Ok)
        return std::nullopt;
    return CRegText(text);
}

template <typename T>
std::optional<T> ReadTyped(const std::string& file, const std::string& keyPath, const std::string& section,
                           const std::string& name)
{
    auto store = ReadStore(file);
    if (!store)
        return std::nullopt;
    const CRegData* data = store->Find(SectionHeader(keyPath, section), name);
    if (!data || !std::holds_alternative<T>(*data))
        return std::nullopt;
    return std::get<T>(*data);
}

} // namespace

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

std::string UserConfigFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return HomeFolder() + "/.config";
}

std::string UserStateFolder()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return state;
    return HomeFolder() + "/.local/state";
}

CProfileStore::CProfileStore(const std::string& keyPath)
{
    const auto levels = KeyLevels(keyPath);
    if (levels.empty())
        return;
    std::string file = UserConfigFolder();
    for (const auto& level : levels) {
        if (level == "." || level == "..")
            return;
        file += '/' + level;
        m_keyPath += (m_keyPath.empty() ? "" : "\\") + level;
    }
    m_file = file + ".reg";
}

std::optional<DWORD> CProfileStore::ReadDword(const std::string& section, const std::string& name) const
{
    return ReadTyped<DWORD>(m_file, m_keyPath, section, name);
}

std::optional<std::string> CProfileStore::ReadString(const std::string& section,
                                                     const std::string& name) const
{
    return ReadTyped<std::string>(m_file, m_keyPath, section, name);
}

std::optional<std::vector<BYTE>> CProfileStore::ReadBinary(const std::string& section,
                                                           const std::string& name) const
{
    return ReadTyped<std::vector<BYTE>>(m_file, m_keyPath, section, name);
}

BOOL CProfileStore::WriteDword(const std::string& section, const std::string& name, DWORD value)
{
    return Write({{section, name, value}});
}

BOOL CProfileStore::WriteString(const std::string& section, const std::string& name, const std::string& value)
{
    return Write({{section, name, value}});
}

BOOL CProfileStore::WriteBinary(const std::string& section, const std::string& name, const BYTE* bytes,
                                std::size_t length)
{
    if (!bytes && length > 0)
        return FALSE;
    return Write({{section, name, std::vector<BYTE>(bytes, bytes + length)}});
}

BOOL CProfileStore::Write(const std::vector<CProfileValue>& values)
{
    if (!IsValid())
        return FALSE;
    std::error_code ec;
    std::filesystem::create_directories(ParentFolder(m_file), ec);
    CFolderLock lock(m_file);
    std::string text;
    if (ReadWholeFile(m_file, text) == ReadResult::Failed)
        return FALSE;
    CRegText store(text);
    for (const auto& value : values) {
        CRegData data = std::visit([](const auto& v) { return CRegData(v); }, value.value);
        store.Set(SectionHeader(m_keyPath, value.section), value.name, std::move(data));
    }
    return ReplaceFile(m_file, store.Text(), 0600) ? TRUE : FALSE;
}
