// The text of one store file in the form of a registry export (internal to platform_profile; also the
// entry point of the store parser's fuzz target):
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\ZELT\Vistrel\DATA]
//   "perfile"=dword:00000001
//   "hozon"="/home/me/out"
//   "AviCodec"=hex:0a,0b
//
// Strings escape '\' '"' and line breaks as \\ \" \n \r. Hex lists may continue on the next line after
// ",\". Values of other forms are kept as they stand and match no type. Lines that fit no form are
// dropped when the file is written back. Section headers and value names compare without regard to
// ASCII letter case; the first match wins. Values of other forms lose a dangling trailing '\\' when
// written back.
#pragma once

#include "wintypes.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct CRegOther {
    std::string raw; // the text after '='
    bool operator==(const CRegOther&) const = default;
};

using CRegData = std::variant<DWORD, std::string, std::vector<BYTE>, CRegOther>;

struct CRegEntry {
    std::string name;
    CRegData data;
};

class CRegText
{
  public:
    explicit CRegText(const std::string& text);

    const CRegData* Find(const std::string& header, const std::string& name) const;
    // Replaces the first matching value (keeping its name's spelling) or adds it at the end of the first
    // matching section, which is added at the end when missing.
    void Set(const std::string& header, const std::string& name, CRegData data);
    std::string Text() const;

  private:
    struct Section {
        std::string header;
        std::vector<CRegEntry> entries;
        bool broken; // header without ']': never matches, not written back
    };
    std::vector<Section> m_sections;
};
