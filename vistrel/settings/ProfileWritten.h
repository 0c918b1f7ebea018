// What a settings record last wrote to the application profile, by section and key ("DATA\nquality").
// A record's save writes only the fields that changed since, so it never puts its old value back over
// one another process (the desktop program, a batch job) wrote meanwhile. Empty until the first save,
// which writes every field.
#pragma once

#include "ProfileStore.h"

#include <map>
#include <string>

using CProfileWritten = std::map<std::string, decltype(CProfileValue::value)>;
