// The user's choice of language: follow the system's rule, or Japanese or English whatever the
// system says. The numbers are the ones stored in the settings.
#pragma once

enum class LangChoice { System = 0, Japanese = 1, English = 2 };
