// The language rule and the bilingual string table.
//
// The program is Japanese when the user chose Japanese (SetLangChoice), English when the user chose
// English, and otherwise when the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// starts with "ja". The answer is asked afresh on every call, so a changed choice or environment
// applies to the next text loaded.
//
// Texts come in pairs: Japanese at an odd id, English at the following even id. The table is built
// from every string file compiled into the program (resources/strings/*.txt) on first use; an id
// that is not in the table loads as an empty string. Any thread may call.
#pragma once

#include "LangChoice.h"
#include "wintypes.h"

#include <QString>

// The choice of this process (System until set).
void SetLangChoice(LangChoice choice);
LangChoice CurrentLangChoice();

BOOL IsJapanese();

// The text of one id, empty when the table has no such id.
QString LoadTableString(int id);

// Both texts are loaded; the one of the current language is returned.
QString LoadLangString(int jpId, int enId);

// For texts that exist only as literals (no string-table id): picks by the language rule.
QString LangText(const char* japanese, const char* english);
