// What FFmpeg's dvdsub decoder gives for a file's DVD subtitle stream, on the timeline whose zero is
// the file's first picture, and those subtitles burned into decoded pictures as a reference.
#pragma once

#include "MediaDecode.h"

#include <cstdint>
#include <string>
#include <vector>

// One subtitle: its first rectangle as 0xAARRGGBB values, straight alpha, rows top-down.
struct SubtitleBitmap {
    double start = 0; // seconds from the first picture
    double end = 0;   // the next one's start when the stream does not say
    int x = 0, y = 0, width = 0, height = 0;
    bool forced = false;
    std::vector<std::uint32_t> argb;
};

// The index-th DVD subtitle stream of path in stream-id order, decoded with palette ("rrggbb,..."; empty:
// the stream's own). Throws std::runtime_error when the file or the stream cannot be read.
std::vector<SubtitleBitmap> DecodeSubtitles(const std::string& path, int index, const std::string& palette);

// Each picture i (shown at i x frameSeconds) with the subtitle of its time blended over it; only the
// forced ones when forcedOnly.
void BurnReference(std::vector<Picture>& pictures, double frameSeconds,
                   const std::vector<SubtitleBitmap>& subs, bool forcedOnly);
