// WmvChoice: how a WMV file is encoded, held by the output settings (CInfo) and by a project file's
// record and its defaults, and copied and compared as one value. The defaults are the output
// settings' key defaults (SettingKeys.h, InfoKey).
#pragma once

#include "SettingKeys.h"

#include <string>

struct WmvChoice {
    int kind = InfoKey::Wmv.intDefault;      // 0 version 4, 1 version 7, 2 version 8, 3 PRX file
    int profile4 = InfoKey::Wmv4.intDefault; // 1-based system profile numbers
    int profile7 = InfoKey::Wmv7.intDefault;
    int profile8 = InfoKey::Wmv8.intDefault;
    std::wstring prx;                           // profile file for kind 3
    int twoPass = InfoKey::Wmv2Pass.intDefault; // 1: two passes for a PRX profile

    friend bool operator==(const WmvChoice&, const WmvChoice&) = default;
};
