#include "RegText.h"

#include "Utf8Cut.h"

#include <string_view>

namespace
{

constexpr const char* kSignature = "Windows Registry Editor Version 5.00";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at the front of text (which starts with '"') and removes it from text.
std::optional<std::string> TakeQuoted(std::string_view& text)
{
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<DWORD> ParseDword(std::string_view digits)
{
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    DWORD value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return value;
}

std::optional<std::vector<BYTE>> ParseHexList(std::string_view list)
{
    std::vector<BYTE> bytes;
    list = TrimBlanks(list);
    while (!list.empty()) {
        auto comma = list.find(',');
        std::string_view item = TrimBlanks(list.substr(0, comma));
        if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
        if (TrimBlanks(list).empty())
            return std::nullopt;
    }
    return bytes;
}

CRegData ParseData(std::string_view text)
{
    std::string_view value = TrimBlanks(text);
    if (!value.empty() && value.front() == '"') {
        std::string_view rest = value;
        if (auto s = TakeQuoted(rest); s && TrimBlanks(rest).empty())
            return *s;
    } else if (EqualNoCase(value.substr(0, 6), "dword:")) {
        if (auto d = ParseDword(value.substr(6)))
            return *d;
    } else if (EqualNoCase(value.substr(0, 4), "hex:")) {
        if (auto bytes = ParseHexList(value.substr(4)))
            return *bytes;
    }
    return CRegOther{std::string(value)};
}

std::optional<CRegEntry> ParseEntry(std::string_view line)
{
    std::string name;
    if (!line.empty() && line.front() == '@') {
        line.remove_prefix(1);
    } else if (!line.empty() && line.front() == '"') {
        auto quoted = TakeQuoted(line);
        if (!quoted)
            return std::nullopt;
        name = *quoted;
    } else {
        return std::nullopt;
    }
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    return CRegEntry{name, ParseData(line.substr(1))};
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

std::string FormatData(const CRegData& data)
{
    static const char* digits = "0123456789abcdef";
    if (const auto* d = std::get_if<DWORD>(&data)) {
        std::string out = "dword:";
        for (int shift = 28; shift >= 0; shift -= 4)
            out += digits[(*d >> shift) & 0xF];
        return out;
    }
    if (const auto* s = std::get_if<std::string>(&data))
        return Quote(*s);
    if (const auto* bytes = std::get_if<std::vector<BYTE>>(&data)) {
        std::string out = "hex:";
        for (std::size_t i = 0; i < bytes->size(); ++i) {
            if (i)
                out += ',';
            out += digits[(*bytes)[i] >> 4];
            out += digits[(*bytes)[i] & 0xF];
        }
        return out;
    }
    // A trailing '\\' would join the next line on reading; it can only be a dangling continuation.
    std::string raw = std::get<CRegOther>(data).raw;
    while (!raw.empty() && raw.back() == '\\')
        raw.pop_back();
    return raw;
}

} // namespace

CRegText::CRegText(const std::string& text)
{
    std::string_view rest(text);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    std::string pending; // an entry continued over several lines
    auto nextLine = [&rest]() {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    };
    while (!rest.empty()) {
        std::string line(TrimBlanks(nextLine()));
        while (line.size() >= 2 && line.compare(line.size() - 2, 2, ",\\") == 0 && !rest.empty()) {
            line.pop_back();
            line += TrimBlanks(nextLine());
        }
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // A header without its ']' opens a section that matches nothing, so its entries land nowhere.
            auto close = line.rfind(']');
            if (close == std::string::npos)
                m_sections.push_back({"", {}, true});
            else
                m_sections.push_back({line.substr(1, close - 1), {}, false});
            continue;
        }
        if (m_sections.empty())
            continue;
        if (auto entry = ParseEntry(line))
            m_sections.back().entries.push_back(std::move(*entry));
    }
}

const CRegData* CRegText::Find(const std::string& header, const std::string& name) const
{
    for (const auto& section : m_sections) {
        if (section.broken || !EqualNoCase(section.header, header))
            continue;
        for (const auto& entry : section.entries)
            if (EqualNoCase(entry.name, name))
                return &entry.data;
        return nullptr;
    }
    return nullptr;
}

void CRegText::Set(const std::string& header, const std::string& name, CRegData data)
{
    for (auto& section : m_sections) {
        if (section.broken || !EqualNoCase(section.header, header))
            continue;
        for (auto& entry : section.entries) {
            if (EqualNoCase(entry.name, name)) {
                entry.data = std::move(data);
                return;
            }
        }
        section.entries.push_back({name, std::move(data)});
        return;
    }
    m_sections.push_back({header, {{name, std::move(data)}}, false});
}

std::string CRegText::Text() const
{
    std::string text = std::string(kSignature) + "\n";
    for (const auto& section : m_sections) {
        if (section.broken)
            continue;
        text += "\n[" + section.header + "]\n";
        for (const auto& entry : section.entries)
            text += (entry.name.empty() ? std::string("@") : Quote(entry.name)) + "=" +
                    FormatData(entry.data) + "\n";
    }
    return text;
}
