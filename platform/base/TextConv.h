// Wide text (wchar_t) to and from the system's narrow encoding, which is UTF-8 here.
// The result buffer holds a terminated string; a failed conversion leaves it empty (Free).
#pragma once

#include "MemBuff.h"

#include <string>

BOOL WideToNarrow(const wchar_t* text, CMemBuffBase<char>& out);
BOOL NarrowToWide(const char* text, CMemBuffBase<wchar_t>& out);

std::string ToNarrow(const std::wstring& text);
std::wstring ToWide(const std::string& text);
