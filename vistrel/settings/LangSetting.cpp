/*
 * Maps the stored Language number to a LangChoice and back, through a profile store rooted at
 * Vistrel's key.
 */
#include "LangSetting.h"

namespace
{

constexpr const char* kSection = "Workspace";
constexpr const char* kValue = "Language";

} // namespace

CProfileStore VistrelProfile(const std::string& regPos)
{
    return CProfileStore("Software\\" + regPos + "\\Vistrel");
}

LangChoice LoadLangChoice(const CProfileStore& vistrelProfile)
{
    // A missing value reads as 0, so it and every number other than 1 or 2 give System.
    switch (vistrelProfile.ReadDword(kSection, kValue).value_or(0)) {
    case 1:
        return LangChoice::Japanese;
    case 2:
        return LangChoice::English;
    default:
        return LangChoice::System;
    }
}

BOOL StoreLangChoice(const CProfileStore& vistrelProfile, LangChoice choice)
{
    CProfileStore store = vistrelProfile; // a store object is only its path
    // The enum's number is written unchanged, so LoadLangChoice reads it back only while Japanese
    // and English stay 1 and 2.
    return store.WriteDword(kSection, kValue, static_cast<DWORD>(choice));
}
