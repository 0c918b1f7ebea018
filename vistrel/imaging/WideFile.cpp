#include "WideFile.h"

#include "TextConv.h"

#include <sys/stat.h>
#include <unistd.h>

std::string NarrowPath(const wchar_t* path)
{
    return path ? ToNarrow(path) : std::string();
}

FILE* OpenWideFile(const wchar_t* path, const char* mode)
{
    const std::string narrow = NarrowPath(path);
    if (narrow.empty())
        return nullptr;
    return std::fopen(narrow.c_str(), (std::string(mode) + "e").c_str());
}

long long OpenFileSize(FILE* file)
{
    struct stat st {
    };
    if (fstat(fileno(file), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

void RemoveUnfinishedFile(const wchar_t* path)
{
    const std::string narrow = NarrowPath(path);
    if (!narrow.empty())
        ::unlink(narrow.c_str());
}

BOOL CloseWrittenFile(FILE* file)
{
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const bool closed = std::fclose(file) == 0;
    return flushed && closed ? TRUE : FALSE;
}
