#include "IniText.h"

#include "Utf8Cut.h"

#include <string_view>

namespace
{

// The section name of a header line ("[name]"), or nothing when the line is not a header.
std::optional<std::string_view> HeaderName(std::string_view line)
{
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    auto close = line.find(']');
    if (close != std::string_view::npos)
        line = line.substr(0, close);
    return TrimBlanks(line);
}

// Key and raw value of an entry line ("key=value"); nothing for headers, comments and other lines.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[')
        return false;
    auto eq = trimmed.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = TrimBlanks(trimmed.substr(0, eq));
    value = TrimBlanks(trimmed.substr(eq + 1));
    return true;
}

std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

} // namespace

namespace
{
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
}

CIniText::CIniText(const std::string& text)
    : m_bom(text.compare(0, 3, kByteOrderMark) == 0), m_text(m_bom ? text.substr(3) : text)
{
}

void CIniText::Split()
{
    m_lines.clear();
    std::string_view rest(m_text);
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.push_back(line);
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
}

void CIniText::Splice(std::size_t at, std::size_t removed, const std::string& line)
{
    std::string text;
    for (std::size_t i = 0; i <= m_lines.size(); ++i) {
        if (i == at)
            text.append(line).append("\n");
        if (i < m_lines.size() && (i < at || i >= at + removed))
            text.append(m_lines[i]).append("\n");
    }
    m_text = std::move(text);
    Split();
}

std::optional<std::size_t> CIniText::FindSection(const std::string& section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        auto name = HeaderName(m_lines[i]);
        if (name && EqualNoCase(*name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t CIniText::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && !HeaderName(m_lines[i]))
        ++i;
    return i;
}

std::optional<std::size_t> CIniText::FindKey(std::size_t header, const std::string& key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (SplitEntry(m_lines[i], k, v) && EqualNoCase(k, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> CIniText::Find(const std::string& section, const std::string& key) const
{
    // One pass over the text without splitting it, so reads of large files stay cheap.
    std::string_view rest(m_text);
    bool inSection = false;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (auto name = HeaderName(line)) {
            if (inSection)
                return std::nullopt;
            inSection = EqualNoCase(*name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && SplitEntry(line, k, v) && EqualNoCase(k, key))
            return Unquote(v);
    }
    return std::nullopt;
}

void CIniText::Set(const std::string& section, const std::string& key, const std::string& value)
{
    Split();
    auto header = FindSection(section);
    if (!header) {
        Splice(m_lines.size(), 0, "[" + section + "]\n" + key + "=" + value);
        return;
    }
    if (auto line = FindKey(*header, key)) {
        std::string_view k, v;
        SplitEntry(m_lines[*line], k, v);
        Splice(*line, 1, std::string(k) + "=" + value);
        return;
    }
    std::size_t at = SectionEnd(*header);
    while (at > *header + 1 && TrimBlanks(m_lines[at - 1]).empty())
        --at;
    Splice(at, 0, key + "=" + value);
}

std::string CIniText::Text() const
{
    return m_bom ? kByteOrderMark + m_text : m_text;
}

bool IsStorableIniEntry(const std::string& section, const std::string& key, const std::string& value)
{
    return !section.empty() && !key.empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && key.find('=') == std::string::npos &&
           section.find(']') == std::string::npos && TrimBlanks(key).size() == key.size() &&
           TrimBlanks(section).size() == section.size() && key.front() != ';' && key.front() != '[';
}
