#include "Info.h"

#include "ProfileBinding.h"
#include "ProgramFolder.h"

#include <filesystem>

namespace
{

using B = CProfileBinding<CInfo>;
const B kInfoKeys[] = {
    {&InfoKey::Hozon, {}, Field<&CInfo::m_strHozon>(), false},
    {&InfoKey::PerFile, Field<&CInfo::m_nPerFile>(), {}, false},
    {&InfoKey::Quality, Field<&CInfo::m_nQuality>(), {}, false},
    {&InfoKey::Wmv, Field<&CInfo::m_wmv, &WmvChoice::kind>(), {}, false},
    {&InfoKey::Wmv8, Field<&CInfo::m_wmv, &WmvChoice::profile8>(), {}, false},
    {&InfoKey::Wmv7, Field<&CInfo::m_wmv, &WmvChoice::profile7>(), {}, false},
    {&InfoKey::Wmv4, Field<&CInfo::m_wmv, &WmvChoice::profile4>(), {}, false},
    {&InfoKey::Wmv2Pass, Field<&CInfo::m_wmv, &WmvChoice::twoPass>(), {}, false},
    {&InfoKey::Prx, {}, Field<&CInfo::m_wmv, &WmvChoice::prx>(), false},
    {&InfoKey::Mp4Container, Field<&CInfo::m_mp4, &Mp4Choice::container>(), {}, false},
    {&InfoKey::Mp4Codec, Field<&CInfo::m_mp4, &Mp4Choice::codec>(), {}, false},
    {&InfoKey::Mp4RateMode, Field<&CInfo::m_mp4, &Mp4Choice::rateMode>(), {}, false},
    {&InfoKey::Mp4Crf, Field<&CInfo::m_mp4, &Mp4Choice::crf>(), {}, false},
    {&InfoKey::Mp4Bitrate, Field<&CInfo::m_mp4, &Mp4Choice::bitrate>(), {}, false},
    {&InfoKey::Mp4TwoPass, Field<&CInfo::m_mp4, &Mp4Choice::twoPass>(), {}, false},
    {&InfoKey::Mp4Preset, {}, Field<&CInfo::m_mp4, &Mp4Choice::preset>(), false},
    {&InfoKey::Mp4AudioBitrate, Field<&CInfo::m_mp4, &Mp4Choice::audioBitrate>(), {}, false},
    {&InfoKey::Fps, Field<&CInfo::m_nFps>(), {}, false},
    {&InfoKey::InterLaced, Field<&CInfo::m_nInterLaced>(), {}, false},
    {&InfoKey::Vol, Field<&CInfo::m_nVolume>(), {}, true},
    {&InfoKey::Uwagaki, Field<&CInfo::m_nUwagaki>(), {}, true},
    {&InfoKey::SubMode, Field<&CInfo::m_nSubMode>(), {}, false},
    {&InfoKey::SubForced, Field<&CInfo::m_nSubForced>(), {}, false},
};

bool IsFolder(const std::wstring& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(WidePath(path), ec);
}

} // namespace

CInfo::CInfo(BOOL documentRecord)
    : m_nInterLaced(documentRecord ? InfoKey::InterLaced.intDefault : InfoKey::kInterLacedCopyDefault)
{
    Init();
}

CInfo::~CInfo()
{
    Save();
}

void CInfo::Load()
{
    LoadBindings(*this, kInfoKeys);
    Save();
}

void CInfo::Save() const
{
    SaveBindings(*this, kInfoKeys, m_written);
}

void CInfo::Init()
{
    Load();
    if (!IsFolder(m_strHozon))
        m_strHozon = ToWide(DefaultOutputFolder());
    ValidateDir();
}

BOOL CInfo::ValidateDir()
{
    while (m_strHozon.size() > 1 && m_strHozon.back() == L'/')
        m_strHozon.pop_back();
    // The default folder counts as valid before it exists: it is made when first written to.
    const std::wstring fallback = ToWide(DefaultOutputFolder());
    const BOOL valid = IsFolder(m_strHozon) || m_strHozon == fallback;
    if (!valid)
        m_strHozon = fallback;
    Save();
    return valid;
}

BOOL CInfo::MakeOutputFolder() const
{
    std::error_code ec;
    std::filesystem::create_directories(WidePath(m_strHozon), ec);
    return IsFolder(m_strHozon);
}
