#include "TextConv.h"

namespace
{

// Appends the UTF-8 form of one code point; false for surrogates and values beyond Unicode.
bool EncodeUtf8(char32_t cp, std::string& out)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return false;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

bool Utf8Encode(const wchar_t* text, std::string& out)
{
    for (; *text; ++text)
        if (!EncodeUtf8(static_cast<char32_t>(*text), out))
            return false;
    return true;
}

bool Utf8Decode(const char* text, std::wstring& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char lead = *p++;
        char32_t cp;
        int more;
        if (lead < 0x80) {
            cp = lead;
            more = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            more = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            more = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            more = 3;
        } else {
            return false;
        }
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (*p & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out += static_cast<wchar_t>(cp);
    }
    return true;
}

template <typename C, typename S> BOOL StoreTerminated(const S& converted, CMemBuffBase<C>& out)
{
    const int n = static_cast<int>(converted.size()) + 1;
    if (!out.Resize(n) || !out.Fill(0)) {
        out.Free();
        return FALSE;
    }
    return out.Copy(converted.data(), n - 1);
}

} // namespace

BOOL WideToNarrow(const wchar_t* text, CMemBuffBase<char>& out)
{
    std::string converted;
    if (!text || !Utf8Encode(text, converted)) {
        out.Free();
        return FALSE;
    }
    return StoreTerminated(converted, out);
}

BOOL NarrowToWide(const char* text, CMemBuffBase<wchar_t>& out)
{
    std::wstring converted;
    if (!text || !Utf8Decode(text, converted)) {
        out.Free();
        return FALSE;
    }
    return StoreTerminated(converted, out);
}

std::string ToNarrow(const std::wstring& text)
{
    std::string out;
    return Utf8Encode(text.c_str(), out) ? out : std::string();
}

std::wstring ToWide(const std::string& text)
{
    std::wstring out;
    return Utf8Decode(text.c_str(), out) ? out : std::wstring();
}

std::filesystem::path WidePath(const std::wstring& path)
{
    return std::filesystem::path(ToNarrow(path));
}

std::wstring PathText(const std::filesystem::path& path)
{
    return ToWide(path.native());
}
