#include "Lang.h"

#include "StringTable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

const CStringTable& SharedTable()
{
    static CStringTable table;
    static std::once_flag once;
    std::call_once(once, [] { table.AddResourceFolder(QStringLiteral(":/strings")); });
    return table;
}

std::atomic<LangChoice> g_choice{LangChoice::System};

} // namespace

void SetLangChoice(LangChoice choice)
{
    g_choice = choice;
}

LangChoice CurrentLangChoice()
{
    return g_choice;
}

BOOL IsJapanese()
{
    if (g_choice != LangChoice::System)
        return g_choice == LangChoice::Japanese ? TRUE : FALSE;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::strncmp(value, "ja", 2) == 0 ? TRUE : FALSE;
    }
    return FALSE;
}

QString LoadTableString(int id)
{
    return SharedTable().Text(id);
}

QString LoadLangString(int jpId, int enId)
{
    const QString japanese = LoadTableString(jpId);
    const QString english = LoadTableString(enId);
    return IsJapanese() ? japanese : english;
}

QString LangText(const char* japanese, const char* english)
{
    return QString::fromUtf8(IsJapanese() ? japanese : english);
}
