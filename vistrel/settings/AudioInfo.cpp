#include "AudioInfo.h"

#include "ProfileBinding.h"

namespace {

using B = CProfileBinding<CAudioInfo>;
const B kAudioKeys[] = {
    {&AudioKey::EncType, &CAudioInfo::m_nEncType, nullptr, true},
    {&AudioKey::CbrBps, &CAudioInfo::m_nCbrBps, nullptr, true},
    {&AudioKey::Vbr, &CAudioInfo::m_nVbr, nullptr, true},
    {&AudioKey::Qual, &CAudioInfo::m_nQual, nullptr, true},
    {&AudioKey::VbrBps, &CAudioInfo::m_nVbrBps, nullptr, true},
    {&AudioKey::Wma7, &CAudioInfo::m_nWma7, nullptr, true},
    {&AudioKey::Wma4, &CAudioInfo::m_nWma4, nullptr, true},
    {&AudioKey::WmaPrx, nullptr, &CAudioInfo::m_strWmaPRX, true},
    {&AudioKey::Wma2Pass, &CAudioInfo::m_nWma2Pass, nullptr, true},
    {&AudioKey::WmaSelect, &CAudioInfo::m_nWmaSelect, nullptr, true},
    {&AudioKey::Vol, &CAudioInfo::m_nVolume, nullptr, true},
};

} // namespace

CAudioInfo::CAudioInfo()
{
    Load();
}

CAudioInfo::~CAudioInfo()
{
    Save();
}

void CAudioInfo::Load()
{
    LoadBindings(*this, kAudioKeys);
}

void CAudioInfo::Save() const
{
    SaveBindings(*this, kAudioKeys);
}
