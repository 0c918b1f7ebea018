#include "SplitVobSeries.h"

#include <cwctype>
#include <filesystem>

namespace
{

bool FileExists(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

} // namespace

std::vector<std::wstring> SplitVobSeries(const std::wstring& first)
{
    std::vector<std::wstring> parts;
    std::wstring name = first;
    while (FileExists(name)) {
        parts.push_back(name);
        const std::filesystem::path p(name);
        const std::wstring stem = p.stem().wstring();
        const wchar_t last = stem.empty() ? L'0' : stem.back();
        const int number = (last >= L'0' && last <= L'9') ? last - L'0' : 0;
        if (number == 0 || number == 9)
            break;
        const std::wstring folder = p.has_parent_path() ? p.parent_path().wstring() + L"/" : std::wstring();
        name = folder + stem.substr(0, stem.size() - 1) + std::to_wstring(number + 1) +
               Upper(p.extension().wstring());
    }
    return parts;
}
