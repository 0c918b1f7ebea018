/*
 * Exact, case-sensitive search of kMp4Presets, fastest preset first.
 */
#include "Mp4Choice.h"

int Mp4PresetIndex(const std::wstring& preset)
{
    for (int i = 0; i < kMp4PresetCount; ++i)
        if (preset == kMp4Presets[i])
            return i;
    return -1;
}
