// Where the pictures of one listed file begin and end on its own clock, read from the file itself:
// the first packets for the start, the last few hundred kilobytes for the end. A file recorded on
// its own is placed by these, whichever of its streams comes first.
#pragma once

#include <cstdint>
#include <string>

struct PictureSpan {
    std::int64_t first = 0; // presentation time of the first picture, 90 kHz
    std::int64_t end = 0;   // end of the last picture, 90 kHz
};

// False when the file holds no timed picture.
bool ReadPictureSpan(const std::string& path, PictureSpan& span);
