// CMMio: writes a RIFF WAVE file chunk by chunk, in the manner of the multimedia file I/O functions:
// the RIFF form "WAVE", a "fmt " chunk, a "fact" chunk and a "data" chunk whose sizes are fixed when
// the chunks are left.
//
// Contract: the object owns its file handle and closes it in CloseFile and in its destructor.
// BOOL results are FALSE on any I/O failure. Paths are wide text, opened as UTF-8. One owner thread.
#pragma once

#include "wintypes.h"

#include <cstdio>
#include <string>

constexpr DWORD MMIO_DIRTY = 0x10000000; // chunk created here: its size is written when left

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;     // form type of RIFF and LIST chunks
    DWORD dwDataOffset; // file offset of the chunk body
    DWORD dwFlags;
};

class CMMio
{
  public:
    CMMio();
    CMMio(const CMMio&) = delete;
    CMMio& operator=(const CMMio&) = delete;
    virtual ~CMMio();

    BOOL Create(const wchar_t* path, int formatChunkSize);
    // bytes when all were written; -1 when the file took fewer (a full disk); 0 when closed.
    int Write(const void* data, int bytes);
    BOOL BeginData(DWORD factValue);
    BOOL Finish(DWORD sampleCount);
    // Leaves the data and RIFF chunks, fixing their sizes, without touching the fact chunk.
    BOOL LeaveChunks();
    // FALSE when data still buffered could not be written.
    BOOL CloseFile();
    bool IsOpen() const { return m_file != nullptr; }

  private:
    BOOL CreateChunk(MMCKINFO& chunk, bool form);
    BOOL Ascend(MMCKINFO& chunk);
    BOOL Descend(MMCKINFO& chunk, const MMCKINFO* parent, bool form);
    BOOL Seek(long long offset);
    long long Tell() const;

    std::wstring m_path;
    std::FILE* m_file = nullptr;
    MMCKINFO m_riff{};
    MMCKINFO m_fmt{};
    MMCKINFO m_data{};
    MMCKINFO m_fact{};
};
