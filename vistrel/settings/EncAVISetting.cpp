#include "EncAVISetting.h"

#include "FileReplace.h"
#include "RegPos.h"
#include "RegValue.h"
#include "TextConv.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{

constexpr const char* kHandlerValue = "handler";
constexpr const char* kStateValue = "AviCodec";
constexpr const char* kAudioValue = "AudioCodec";

std::string SettingsKey()
{
    return "Software\\" + ReadRegPos() + "\\AviVideoSettings";
}

// Replaces the file with the bytes as a whole; FALSE when it cannot be written, the old file then kept.
BOOL WriteSideFile(const std::wstring& path, const BYTE* bytes, int size)
{
    const std::string contents(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return ReplaceFile(ToNarrow(path), contents, 0666) ? TRUE : FALSE;
}

} // namespace

CEncAVISetting::CEncAVISetting(const CEncAVISetting& other)
    : m_nQuality(other.m_nQuality), m_nKeyFrame(other.m_nKeyFrame), m_nDataRate(other.m_nDataRate),
      m_fccHandler(other.m_fccHandler)
{
    CopyBlocks(other);
}

CEncAVISetting& CEncAVISetting::operator=(const CEncAVISetting& other)
{
    if (this != &other) {
        m_nQuality = other.m_nQuality;
        m_nKeyFrame = other.m_nKeyFrame;
        m_nDataRate = other.m_nDataRate;
        m_fccHandler = other.m_fccHandler;
        CopyBlocks(other);
    }
    return *this;
}

void CEncAVISetting::CopyBlocks(const CEncAVISetting& other)
{
    SetState(other.GetState(), other.GetStateSize());
    ClearAudioFormat();
    if (other.m_audioFormat.m_pBuff && m_audioFormat.Resize(other.m_audioFormat.GetCount()))
        m_audioFormat.Copy(other.m_audioFormat.m_pBuff, other.m_audioFormat.GetCount());
}

void CEncAVISetting::LoadRegistry()
{
    const std::string key = SettingsKey();
    m_fccHandler = static_cast<FOURCC>(RegReadDword(HKEY_CURRENT_USER, key, kHandlerValue,
                                                    static_cast<int>(MakeFourCC('D', 'I', 'B', ' '))));

    int length = 0;
    auto state = RegReadBinary(HKEY_CURRENT_USER, key, kStateValue, &length);
    SetState(state.get(), length);

    ClearAudioFormat();
    auto format = RegReadBinary(HKEY_CURRENT_USER, key, kAudioValue, &length);
    if (format && length >= static_cast<int>(sizeof(WAVEFORMATEX)) && m_audioFormat.Resize(length))
        m_audioFormat.Copy(format.get(), length);
}

void CEncAVISetting::SaveRegistry() const
{
    const std::string key = SettingsKey();
    RegWriteDword(HKEY_CURRENT_USER, key, kHandlerValue, static_cast<int>(m_fccHandler));
    if (GetState())
        RegWriteBinary(HKEY_CURRENT_USER, key, kStateValue, GetState(), m_nStateSize);
    if (GetAudioFormat())
        RegWriteBinary(HKEY_CURRENT_USER, key, kAudioValue, m_audioFormat.m_pBuff, GetAudioFormatBytes());
}

void CEncAVISetting::SetState(const BYTE* bytes, int size)
{
    ClearState();
    if (!bytes || size <= 0 || !m_state.Resize(size))
        return;
    m_state.Copy(bytes, size);
    m_nStateSize = size;
}

void CEncAVISetting::ClearState()
{
    m_state.Free();
    m_nStateSize = 0;
}

const WAVEFORMATEX* CEncAVISetting::GetAudioFormat() const
{
    return reinterpret_cast<const WAVEFORMATEX*>(m_audioFormat.m_pBuff);
}

int CEncAVISetting::GetAudioFormatBytes() const
{
    const WAVEFORMATEX* format = GetAudioFormat();
    if (!format)
        return 0;
    const int bytes = static_cast<int>(sizeof(WAVEFORMATEX)) + format->cbSize;
    return bytes < m_audioFormat.GetCount() ? bytes : m_audioFormat.GetCount();
}

void CEncAVISetting::SetAudioFormat(const WAVEFORMATEX* format)
{
    ClearAudioFormat();
    if (!format || !m_audioFormat.Resize(kAudioFormatBlock))
        return;
    m_audioFormat.Fill(0);
    int bytes = static_cast<int>(sizeof(WAVEFORMATEX)) + format->cbSize;
    if (bytes > kAudioFormatBlock)
        bytes = kAudioFormatBlock;
    m_audioFormat.Copy(reinterpret_cast<const BYTE*>(format), bytes);
}

void CEncAVISetting::ClearAudioFormat()
{
    m_audioFormat.Free();
}

BOOL CEncAVISetting::SaveStateFile(const std::wstring& path) const
{
    if (!GetState())
        return TRUE;
    return WriteSideFile(path, GetState(), m_nStateSize);
}

BOOL CEncAVISetting::LoadStateFile(const std::wstring& path)
{
    ClearState();
    std::FILE* file = std::fopen(ToNarrow(path).c_str(), "rb");
    if (!file)
        return FALSE;
    struct stat st {
    };
    // A folder opens but does not read; a block size must fit an int.
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        std::fclose(file);
        return FALSE;
    }
    const int size = static_cast<int>(st.st_size);
    bool ok = true;
    if (size > 0) {
        ok = m_state.Resize(size) && std::fread(m_state.m_pBuff, 1, static_cast<std::size_t>(size), file) ==
                                         static_cast<std::size_t>(size);
        if (ok)
            m_nStateSize = size;
        else
            ClearState();
    }
    std::fclose(file);
    return ok ? TRUE : FALSE;
}

BOOL CEncAVISetting::SaveAudioFormatFile(const std::wstring& path) const
{
    if (!GetAudioFormat())
        return TRUE;
    return WriteSideFile(path, m_audioFormat.m_pBuff, GetAudioFormatBytes());
}

BOOL CEncAVISetting::LoadAudioFormatFile(const std::wstring& path)
{
    ClearAudioFormat();
    std::FILE* file = std::fopen(ToNarrow(path).c_str(), "rb");
    if (!file)
        return FALSE;
    struct stat st {
    };
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || !m_audioFormat.Resize(kAudioFormatBlock)) {
        std::fclose(file);
        ClearAudioFormat();
        return FALSE;
    }
    m_audioFormat.Fill(0);
    const bool ok = !std::ferror(file) &&
                    (std::fread(m_audioFormat.m_pBuff, 1, kAudioFormatBlock, file), !std::ferror(file));
    std::fclose(file);
    if (!ok)
        ClearAudioFormat();
    return ok ? TRUE : FALSE;
}
