// Wide text (wchar_t) to and from the system's narrow encoding, which is UTF-8 here.
// The result buffer holds a terminated string; a failed conversion leaves it empty (Free).
#pragma once

#include "MemBuff.h"

#include <filesystem>
#include <string>

BOOL WideToNarrow(const wchar_t* text, CMemBuffBase<char>& out);
BOOL NarrowToWide(const char* text, CMemBuffBase<wchar_t>& out);

std::string ToNarrow(const std::wstring& text);
std::wstring ToWide(const std::string& text);

// Paths: a std::filesystem::path built from wide text converts through the C++ locale and throws
// for any character outside it, so every wide path goes through these two, which convert by UTF-8
// alone and never throw for text. A path that does not convert is empty. scripts/path-check.sh (a
// test) finds paths built any other way.
std::filesystem::path WidePath(const std::wstring& path);
std::wstring PathText(const std::filesystem::path& path);
