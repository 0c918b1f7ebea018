// Burning a subtitle picture into a decoded picture.
#pragma once

#include "wintypes.h"

#include <cstdint>

// A subtitle's pixels: 32-bit 0xAARRGGBB values with straight alpha, rows top-down, width apart, placed
// at x, y of the picture counted from its top-left corner.
struct SubtitlePixels {
    const std::uint32_t* pixels = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Blends the subtitle over a bottom-up 24-bit picture (rows padded to 4 bytes) of the given size;
// the part outside the picture is left out.
void BurnSubtitle(BYTE* bits, int width, int height, const SubtitlePixels& subtitle);
