#include "AudioInfo.h"

#include "ProfileBinding.h"

namespace
{

using B = CProfileBinding<CAudioInfo>;
const B kAudioKeys[] = {
    {&AudioKey::EncType, Field<&CAudioInfo::m_nEncType>(), {}, true},
    {&AudioKey::CbrBps, Field<&CAudioInfo::m_nCbrBps>(), {}, true},
    {&AudioKey::Vbr, Field<&CAudioInfo::m_nVbr>(), {}, true},
    {&AudioKey::Qual, Field<&CAudioInfo::m_nQual>(), {}, true},
    {&AudioKey::VbrBps, Field<&CAudioInfo::m_nVbrBps>(), {}, true},
    {&AudioKey::Wma7, Field<&CAudioInfo::m_nWma7>(), {}, true},
    {&AudioKey::Wma4, Field<&CAudioInfo::m_nWma4>(), {}, true},
    {&AudioKey::WmaPrx, {}, Field<&CAudioInfo::m_strWmaPRX>(), true},
    {&AudioKey::Wma2Pass, Field<&CAudioInfo::m_nWma2Pass>(), {}, true},
    {&AudioKey::WmaSelect, Field<&CAudioInfo::m_nWmaSelect>(), {}, true},
    {&AudioKey::Vol, Field<&CAudioInfo::m_nVolume>(), {}, true},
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
    SaveBindings(*this, kAudioKeys, m_written);
}
