// Full-range BT.601 YCbCr (the JFIF colours Motion JPEG codes) from DIB pictures, with the chroma
// of each 2x1 or 2x2 block the mean of its pixels. libswscale's general path takes longer for this
// than the JPEG coding itself.
#pragma once

#include <cstddef>
#include <cstdint>

struct JpegYuvPlanes {
    std::uint8_t* data[3];
    int pitch[3];
};

enum class ChromaSampling { k420, k422, k444 };

// rows: the picture's top row; rowStep: bytes from one row to the one below (negative for a
// bottom-up DIB). bytesPerPixel 3 (BGR) or 4 (BGRx). Chroma planes hold the sides rounded up.
void JpegYuvFromDib(const std::uint8_t* rows, std::ptrdiff_t rowStep, int bytesPerPixel, int width,
                    int height, ChromaSampling sampling, const JpegYuvPlanes& out);
