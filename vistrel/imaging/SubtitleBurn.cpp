#include "SubtitleBurn.h"

#include <algorithm>
#include <cstddef>

void BurnSubtitle(BYTE* bits, int width, int height, const SubtitlePixels& subtitle)
{
    const std::ptrdiff_t stride = (static_cast<std::ptrdiff_t>(width) * 3 + 3) & ~std::ptrdiff_t{3};
    const int left = std::max(subtitle.x, 0);
    const int right = std::min(subtitle.x + subtitle.width, width);
    const int top = std::max(subtitle.y, 0);
    const int bottom = std::min(subtitle.y + subtitle.height, height);
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* src =
            subtitle.pixels + static_cast<std::ptrdiff_t>(y - subtitle.y) * subtitle.width - subtitle.x;
        BYTE* row = bits + static_cast<std::ptrdiff_t>(height - 1 - y) * stride;
        for (int x = left; x < right; ++x) {
            const std::uint32_t argb = src[x];
            const unsigned alpha = argb >> 24;
            if (alpha == 0)
                continue;
            BYTE* px = row + static_cast<std::ptrdiff_t>(x) * 3;
            for (int c = 0; c < 3; ++c) {
                const unsigned colour = (argb >> (8 * c)) & 0xFF; // blue, green, red: the picture's order
                px[c] = static_cast<BYTE>((colour * alpha + px[c] * (255 - alpha) + 127) / 255);
            }
        }
    }
}
