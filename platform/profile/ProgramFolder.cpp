#include "ProgramFolder.h"

#include "FileReplace.h"
#include "ProfileStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

bool IsWritableFolder(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec) &&
           ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

std::string ProgramFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return ParentFolder(exe.string());
}

std::string SettingFolder(const std::string& programFolder)
{
    if (IsWritableFolder(programFolder))
        return programFolder;
    const std::string folder = UserConfigFolder() + "/vistrel";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string VideosFolder()
{
    if (const char* videos = std::getenv("XDG_VIDEOS_DIR"); videos && videos[0] == '/')
        return videos;
    // user-dirs.dirs holds shell assignments such as XDG_VIDEOS_DIR="$HOME/Videos".
    std::ifstream dirs(UserConfigFolder() + "/user-dirs.dirs");
    const std::string key = "XDG_VIDEOS_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0)
            value = HomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeFolder() + "/Videos";
}

std::string DefaultOutputFolder()
{
    return VideosFolder() + "/Vistrel";
}

std::string SettingIniPath()
{
    return SettingFolder() + "/Setting.ini";
}
