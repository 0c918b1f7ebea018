// What happens when an AVI or WMV output file already exists, by the when-file-exists setting of the
// output settings: 0 overwrite (nothing to do); 1 number the name, "name(2).ext", "name(3).ext", ...
// with the extension in lower case, until no file-system object of that name exists (dangling links
// count as existing); 2 ask for another name through the save-file dialog. Any other setting does
// nothing. Returns 0 to go on with path (possibly changed), -2 when the user cancelled.
#pragma once

#include "SaveFileRequest.h"

#include <string>

inline constexpr const wchar_t* kAviFileFilter = L"AVI (*.AVI)|*.avi|";
inline constexpr const wchar_t* kWmvFileFilter = L"WMV (*.WMV)|*.wmv|";
inline constexpr const wchar_t* kMp4FileFilter = L"MP4 (*.MP4)|*.mp4|";
inline constexpr const wchar_t* kMkvFileFilter = L"Matroska (*.MKV)|*.mkv|";

enum WhenFileExists { kOverWrite = 0, kAutomaticEnhancing = 1, kCertainDlg = 2 };

// ask is called only for setting 2 when the file exists; it may be empty otherwise.
int ResolveExistingFile(int whenFileExists, std::wstring& path, const wchar_t* filter,
                        const AskSaveFile& ask);
