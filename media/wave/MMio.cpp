/*
 * Writes a RIFF WAVE file through stdio with chunk records laid out like MMCKINFO, and stores
 * every number little-endian. CreateChunk writes an id and a size placeholder and marks the record
 * dirty. Ascend then measures the body from the current position, patches the size and pads the
 * chunk to an even length. Create opens the RIFF form and the fmt chunk, and the caller writes the
 * format body. BeginData closes fmt, writes fact and opens data. Finish closes data and RIFF,
 * finds the fact chunk again from the file's start and stores the sample count there.
 */
#include "MMio.h"

#include "TextConv.h"

#include <cstring>

namespace
{

constexpr FOURCC kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr FOURCC kWave = MakeFourCC('W', 'A', 'V', 'E');

// Stores v least significant byte first, as RIFF requires: 0x12345678 becomes the bytes 78 56 34
// 12.
bool Put32(std::FILE* f, DWORD v)
{
    const BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    return std::fwrite(b, 1, 4, f) == 4;
}

bool Get32(std::FILE* f, DWORD* v)
{
    BYTE b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    *v = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
    return true;
}

} // namespace

CMMio::CMMio()
{
    m_riff.ckid = kRiff;
    m_riff.fccType = kWave;
    m_fmt.ckid = MakeFourCC('f', 'm', 't', ' ');
    m_data.ckid = MakeFourCC('d', 'a', 't', 'a');
    m_fact.ckid = MakeFourCC('f', 'a', 'c', 't');
}

CMMio::~CMMio()
{
    CloseFile();
}

long long CMMio::Tell() const
{
    return m_file ? static_cast<long long>(std::ftell(m_file)) : -1;
}

BOOL CMMio::Seek(long long offset)
{
    return std::fseek(m_file, static_cast<long>(offset), SEEK_SET) == 0;
}

BOOL CMMio::CreateChunk(MMCKINFO& chunk, bool form)
{
    const long long start = Tell();
    if (start < 0 || !Put32(m_file, chunk.ckid) || !Put32(m_file, chunk.cksize))
        return FALSE;
    // The body starts behind the 8-byte header. For a form the type counts as body, so a RIFF
    // chunk created at offset 0 gets dwDataOffset 8 and its final size includes the 4 type bytes.
    chunk.dwDataOffset = static_cast<DWORD>(start + 8);
    chunk.dwFlags = MMIO_DIRTY;
    if (form && !Put32(m_file, chunk.fccType))
        return FALSE;
    return TRUE;
}

// Leaves a chunk: a chunk created here gets its size and an even length; any chunk leaves the
// position behind its end.
BOOL CMMio::Ascend(MMCKINFO& chunk)
{
    if (chunk.dwFlags & MMIO_DIRTY) {
        const long long end = Tell();
        if (end < chunk.dwDataOffset)
            return FALSE;
        chunk.cksize = static_cast<DWORD>(end - chunk.dwDataOffset);
        // The size field is the 4 bytes just before the body. Example: fmt created at 12 has its
        // body at 20; an 18-byte body ends at 38, so 18 is written at 16 and the position returns
        // to 38.
        if (!Seek(chunk.dwDataOffset - 4LL) || !Put32(m_file, chunk.cksize) || !Seek(end))
            return FALSE;
        // An odd body gets one pad byte that cksize does not count, so the next chunk starts on an
        // even offset.
        if ((chunk.cksize & 1) && std::fputc(0, m_file) == EOF)
            return FALSE;
        chunk.dwFlags &= ~MMIO_DIRTY;
        return TRUE;
    }
    return Seek(static_cast<long long>(chunk.dwDataOffset) + chunk.cksize + (chunk.cksize & 1));
}

// Finds the chunk with chunk.ckid (form: a RIFF chunk of form chunk.fccType) from the current
// position up to the end of the parent.
BOOL CMMio::Descend(MMCKINFO& chunk, const MMCKINFO* parent, bool form)
{
    const long long limit = parent ? static_cast<long long>(parent->dwDataOffset) + parent->cksize : -1;
    for (;;) {
        const long long at = Tell();
        if (limit >= 0 && at + 8 > limit)
            return FALSE;
        DWORD id = 0, size = 0, type = 0;
        if (!Get32(m_file, &id) || !Get32(m_file, &size))
            return FALSE;
        const bool match = id == chunk.ckid;
        if (match && form) {
            if (!Get32(m_file, &type))
                return FALSE;
            if (type != chunk.fccType)
                return FALSE;
        }
        if (match) {
            chunk.cksize = size;
            chunk.dwDataOffset = static_cast<DWORD>(at + 8);
            chunk.dwFlags = 0;
            return form ? TRUE : Seek(at + 8);
        }
        if (!Seek(at + 8 + size + (size & 1)))
            return FALSE;
    }
}

BOOL CMMio::Create(const wchar_t* path, int formatChunkSize)
{
    CloseFile();
    if (!path)
        return FALSE;
    m_path = path;
    m_file = std::fopen(ToNarrow(m_path).c_str(), "w+b");
    if (!m_file)
        return FALSE;
    m_riff.cksize = 0;
    m_fmt.cksize = static_cast<DWORD>(formatChunkSize);
    if (!CreateChunk(m_riff, true) || !CreateChunk(m_fmt, false)) {
        CloseFile();
        return FALSE;
    }
    return TRUE;
}

int CMMio::Write(const void* data, int bytes)
{
    if (!m_file || bytes < 0)
        return 0;
    if (bytes == 0)
        return 0;
    return std::fwrite(data, 1, static_cast<std::size_t>(bytes), m_file) == static_cast<std::size_t>(bytes)
               ? bytes
               : -1;
}

BOOL CMMio::BeginData(DWORD factValue)
{
    if (!m_file || !Ascend(m_fmt))
        return FALSE;
    m_fact.cksize = 4;
    if (!CreateChunk(m_fact, false) || !Put32(m_file, factValue) || !Ascend(m_fact))
        return FALSE;
    m_data.cksize = 0;
    if (!CreateChunk(m_data, false))
        return FALSE;
    return std::fflush(m_file) == 0;
}

BOOL CMMio::LeaveChunks()
{
    if (!m_file || !Ascend(m_data) || !Ascend(m_riff))
        return FALSE;
    return TRUE;
}

BOOL CMMio::Finish(DWORD sampleCount)
{
    if (!LeaveChunks() || !Seek(0))
        return FALSE;
    // Copies are searched so that m_riff and m_fact keep their records. The copies come back
    // clean, so the Ascends below only seek past their chunks and write no size.
    MMCKINFO riff = m_riff;
    MMCKINFO fact = m_fact;
    if (!Descend(riff, nullptr, true) || !Descend(fact, &riff, false) || !Put32(m_file, sampleCount) ||
        !Ascend(fact) || !Ascend(riff))
        return FALSE;
    return std::fflush(m_file) == 0;
}

BOOL CMMio::CloseFile()
{
    // m_file is cleared even when fclose fails, so a later call or the destructor does not close
    // it again.
    const bool closed = !m_file || std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed ? TRUE : FALSE;
}
