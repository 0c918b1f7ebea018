// Files opened by wide path. A path is converted to the narrow system encoding (UTF-8) and handed to
// the C library as data only, never as a format. Descriptors are close-on-exec. Any thread.
#pragma once

#include "wintypes.h"

#include <cstdio>
#include <string>

// Null when path is null, does not convert, or cannot be opened. The caller closes the file.
FILE* OpenWideFile(const wchar_t* path, const char* mode);

// Narrow form of path for libraries that take char names; empty when path is null or does not convert.
std::string NarrowPath(const wchar_t* path);

// Size in bytes of an open file, or -1.
long long OpenFileSize(FILE* file);

// Closes a file that was written: FALSE when any buffered write or the close itself failed.
BOOL CloseWrittenFile(FILE* file);

// Removes a file this program began and could not finish (a full disk), so no part of it is left.
void RemoveUnfinishedFile(const wchar_t* path);
