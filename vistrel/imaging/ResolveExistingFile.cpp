#include "ResolveExistingFile.h"

#include "ErrorNumbers.h"
#include "TextConv.h"

#include <cwctype>
#include <filesystem>

namespace
{

bool AnythingExists(const std::wstring& path)
{
    std::error_code ec;
    const std::string narrow = ToNarrow(path);
    return !narrow.empty() &&
           std::filesystem::symlink_status(narrow, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::wstring FirstFreeName(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < nameStart)
        dot = path.size();
    const std::wstring stem = path.substr(0, dot);
    std::wstring ext = path.substr(dot);
    for (wchar_t& c : ext)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    std::wstring candidate = path;
    for (long long n = 2; AnythingExists(candidate); ++n)
        candidate = stem + L"(" + std::to_wstring(n) + L")" + ext;
    return candidate;
}

} // namespace

int ResolveExistingFile(int whenFileExists, std::wstring& path, const wchar_t* filter, const AskSaveFile& ask)
{
    if (whenFileExists == kAutomaticEnhancing) {
        path = FirstFreeName(path);
    } else if (whenFileExists == kCertainDlg && AnythingExists(path)) {
        SaveFileRequest request;
        request.fileName = path;
        request.filter = filter ? filter : L"";
        if (!ask || !ask(request))
            return kErrorCancelled;
        path = request.fileName;
    }
    return 0;
}
