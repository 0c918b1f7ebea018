#include "ProjectFile.h"

void SplitPosition(std::uint64_t position, int& low, int& high)
{
    low = static_cast<int>(static_cast<std::uint32_t>(position & 0xFFFFFFFFu));
    high = static_cast<int>(static_cast<std::uint32_t>(position >> 32));
}

std::uint64_t JoinPosition(int low, int high)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
           static_cast<std::uint32_t>(low);
}

std::wstring ProjectSidePath(const std::wstring& projectPath, const std::wstring& name)
{
    // Only the name's last level counts, so a project cannot point its side files out of its folder.
    const auto nameStart = name.find_last_of(L"/\\");
    const std::wstring file = nameStart == std::wstring::npos ? name : name.substr(nameStart + 1);
    const auto folderEnd = projectPath.rfind(L'/');
    return (folderEnd == std::wstring::npos ? std::wstring() : projectPath.substr(0, folderEnd + 1)) + file;
}
