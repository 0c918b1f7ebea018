#include "OutputPixelShape.h"

#include <cmath>
#include <cwctype>

namespace
{

// A decimal number such as "16" or "2.21" as value / scale; false when it is not one.
bool ReadDecimal(const std::wstring& text, long long& value, long long& scale)
{
    value = 0;
    scale = 1;
    bool digits = false;
    bool point = false;
    for (const wchar_t c : text) {
        if (c == L'.' && !point) {
            point = true;
        } else if (std::iswdigit(c) && value < 100000000 && scale < 1000000) {
            value = value * 10 + (c - L'0');
            digits = true;
            if (point)
                scale *= 10;
        } else {
            return false;
        }
    }
    return digits && value > 0;
}

} // namespace

PixelShape OutputPixelShape(const std::wstring& dar, int pictureWidth, int pictureHeight,
                            const ClipRect& clip, int outWidth, int outHeight)
{
    const std::size_t colon = dar.find(L':');
    long long across = 0, acrossScale = 1, down = 0, downScale = 1;
    if (colon == std::wstring::npos || !ReadDecimal(dar.substr(0, colon), across, acrossScale) ||
        !ReadDecimal(dar.substr(colon + 1), down, downScale))
        return {};
    const long long clipWidth = clip.right - clip.left;
    const long long clipHeight = clip.bottom - clip.top;
    if (pictureWidth <= 0 || pictureHeight <= 0 || clipWidth <= 0 || clipHeight <= 0 || outWidth <= 0 ||
        outHeight <= 0)
        return {};
    // Source pixel: (across / down) x height / width; the clip keeps it, the resize stretches it by
    // (clip width / out width) : (clip height / out height).
    const long long num = across * downScale * pictureHeight * clipWidth * outHeight;
    const long long den = down * acrossScale * pictureWidth * clipHeight * outWidth;
    if (std::fabs(static_cast<double>(num) / static_cast<double>(den) - 1.0) < 0.01)
        return {};
    return MakePixelShape(num, den);
}
