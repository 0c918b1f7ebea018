// The text of one INI file as lines, with the lookup and change rules of IniFile.h (internal to
// platform_profile; also the entry point of the INI parser's fuzz target).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIniText
{
  public:
    explicit CIniText(const std::string& text);

    // The value of the first matching key in the first matching section, blanks and quotes removed.
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    // Replaces the first matching key, or adds it after the last entry of the first matching section,
    // or adds the section and key at the end.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // The file's text, its byte order mark kept; after a Set, every line ends in "\n".
    std::string Text() const;

  private:
    // Index of the header line of the first matching section.
    std::optional<std::size_t> FindSection(const std::string& section) const;
    // Index of the first line after the section's header that belongs to another section (or the end).
    std::size_t SectionEnd(std::size_t header) const;
    std::optional<std::size_t> FindKey(std::size_t header, const std::string& key) const;

    void Split();
    // Lines with line breaks replaced, one inserted before line `at` (or at the end).
    void Splice(std::size_t at, std::size_t removed, const std::string& line);

    bool m_bom;                            // the file starts with a UTF-8 byte order mark, kept on writing
    std::string m_text;                    // the file without that mark
    std::vector<std::string_view> m_lines; // into m_text, without their line breaks; made by Set
};

// True when section, key and value can be stored without changing the file's structure: no line
// breaks anywhere, no '=' in the key, no ']' in the section, neither of them empty.
bool IsStorableIniEntry(const std::string& section, const std::string& key, const std::string& value);
