#include "Info.h"

#include "ProfileBinding.h"
#include "ProgramFolder.h"

#include <filesystem>
#include <unistd.h>

namespace {

using B = CProfileBinding<CInfo>;
const B kInfoKeys[] = {
    {&InfoKey::Hozon, nullptr, &CInfo::m_strHozon, false},
    {&InfoKey::PerFile, &CInfo::m_nPerFile, nullptr, false},
    {&InfoKey::Quality, &CInfo::m_nQuality, nullptr, false},
    {&InfoKey::Wmv, &CInfo::m_nWMV, nullptr, false},
    {&InfoKey::Wmv8, &CInfo::m_nWMV8, nullptr, false},
    {&InfoKey::Wmv7, &CInfo::m_nWMV7, nullptr, false},
    {&InfoKey::Wmv4, &CInfo::m_nWMV4, nullptr, false},
    {&InfoKey::Wmv2Pass, &CInfo::m_nWMV2Pass, nullptr, false},
    {&InfoKey::Prx, nullptr, &CInfo::m_strPRX, false},
    {&InfoKey::Fps, &CInfo::m_nFps, nullptr, false},
    {&InfoKey::InterLaced, &CInfo::m_nInterLaced, nullptr, false},
    {&InfoKey::Vol, &CInfo::m_nVolume, nullptr, true},
    {&InfoKey::Uwagaki, &CInfo::m_nUwagaki, nullptr, true},
};

bool IsFolder(const std::wstring& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(ToNarrow(path), ec);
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
    SaveBindings(*this, kInfoKeys);
}

void CInfo::Init()
{
    Load();
    if (!IsFolder(m_strHozon)) {
        const std::string folder = DefaultOutputFolder();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        m_strHozon = ToWide(folder + "/");
    }
    ValidateDir();
}

BOOL CInfo::ValidateDir()
{
    while (m_strHozon.size() > 1 && m_strHozon.back() == L'/')
        m_strHozon.pop_back();
    BOOL valid = IsFolder(m_strHozon) && ::chdir(ToNarrow(m_strHozon).c_str()) == 0;
    if (!valid) {
        const std::string folder = DefaultOutputFolder();
        m_strHozon = ToWide(folder);
        (void)::chdir(folder.c_str());
    }
    Save();
    return valid;
}
