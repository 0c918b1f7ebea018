// The language the user chose in Vistrel, kept in Vistrel's application profile (key "Software\" +
// registry position + "\Vistrel", section "Workspace", value "Language": 0 follow the system, 1
// Japanese, 2 English; missing or unknown values follow the system). Plandeck reads the same value, so
// both programs speak one language. Any thread may call.
#pragma once

#include "LangChoice.h"
#include "ProfileStore.h"

#include <string>

// Vistrel's application profile at a registry position.
CProfileStore VistrelProfile(const std::string& regPos);

LangChoice LoadLangChoice(const CProfileStore& vistrelProfile);
BOOL StoreLangChoice(const CProfileStore& vistrelProfile, LangChoice choice);
