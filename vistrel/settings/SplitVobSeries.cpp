#include "SplitVobSeries.h"

#include "TextConv.h"

#include <filesystem>
#include <set>

bool IsRegularFile(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path p = WidePath(path);
    return !p.empty() && std::filesystem::is_regular_file(p, error);
}

namespace
{

// Letter case of the ASCII letters only: the result does not depend on the C locale, and DVD file
// names are ASCII.
wchar_t FoldAscii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = FoldAscii(c);
    return text;
}

// The name of a file in folder ("" or ending in '/') that is name in any letter case, the first in
// name order; empty when there is none.
std::wstring FindIgnoringCase(const std::wstring& folder, const std::wstring& name)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : WidePath(folder),
                                           error);
    const std::wstring wanted = Upper(name);
    std::wstring found;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::wstring entry = PathText(it->path().filename());
        if (!entry.empty() && Upper(entry) == wanted && (found.empty() || entry < found) &&
            IsRegularFile(folder + entry))
            found = entry;
    }
    return found;
}

// The part that follows path: the stem's last digit counts up; a stem ending in 0, 9 or a non-digit
// has none. The file system decides the letter case: the name as path spells it first, then with the
// extension in upper case, then any file of that name in another case. Empty when the series ends.
std::wstring NextPart(const std::wstring& path)
{
    const std::filesystem::path p = WidePath(path);
    const std::wstring stem = PathText(p.stem());
    const wchar_t last = stem.empty() ? L'0' : stem.back();
    const int number = (last >= L'0' && last <= L'9') ? last - L'0' : 0;
    if (number == 0 || number == 9)
        return std::wstring();
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring extension = PathText(p.extension());
    const std::wstring next = stem.substr(0, stem.size() - 1) + std::to_wstring(number + 1);
    for (const std::wstring& name : {next + extension, next + Upper(extension)})
        if (IsRegularFile(folder + name))
            return folder + name;
    const std::wstring found = FindIgnoringCase(folder, next + extension);
    return found.empty() ? found : folder + found;
}

} // namespace

std::vector<std::wstring> SplitVobSeries(const std::wstring& first)
{
    std::vector<std::wstring> parts;
    if (!IsRegularFile(first))
        return parts;
    for (std::wstring name = first; !name.empty(); name = NextPart(name))
        parts.push_back(name);
    return parts;
}

bool IsFirstTitlePart(const std::wstring& path)
{
    const std::wstring name = Upper(PathText(WidePath(path).filename()));
    auto digit = [&](std::size_t i) { return name[i] >= L'0' && name[i] <= L'9'; };
    return name.size() == 12 && name.compare(0, 4, L"VTS_") == 0 && digit(4) && digit(5) &&
           name.compare(6, 6, L"_1.VOB") == 0;
}

std::vector<std::vector<std::wstring>> ProjectSources(const std::vector<std::wstring>& sources)
{
    auto normal = [](const std::wstring& path) { return PathText(WidePath(path).lexically_normal()); };
    std::vector<std::vector<std::wstring>> projects(sources.size());
    std::set<std::wstring> following;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (IsFirstTitlePart(sources[i]))
            projects[i] = SplitVobSeries(sources[i]);
        for (std::size_t part = 1; part < projects[i].size(); ++part)
            following.insert(normal(projects[i][part]));
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (following.count(normal(sources[i])))
            projects[i].clear();
        else if (projects[i].empty())
            projects[i] = {sources[i]};
    }
    return projects;
}
