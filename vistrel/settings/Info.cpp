#include "Info.h"

#include "ProfileBinding.h"
#include "ProgramFolder.h"

#include <filesystem>
#include <unistd.h>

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
    {&InfoKey::Fps, Field<&CInfo::m_nFps>(), {}, false},
    {&InfoKey::InterLaced, Field<&CInfo::m_nInterLaced>(), {}, false},
    {&InfoKey::Vol, Field<&CInfo::m_nVolume>(), {}, true},
    {&InfoKey::Uwagaki, Field<&CInfo::m_nUwagaki>(), {}, true},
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
