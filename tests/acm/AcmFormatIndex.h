// Finding an installed audio format by its PCM-style attributes, for the suites that pick a start
// format.
#pragma once

#include "AcmFormatTable.h"

// Index in AcmInstalledFormats() of the first format with these attributes, or -1.
inline int IndexOf(WORD tag, DWORD rate, WORD channels, WORD bits)
{
    const auto& all = AcmInstalledFormats();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* f = reinterpret_cast<const WAVEFORMATEX*>(all[i].format.data());
        if (f->wFormatTag == tag && f->nSamplesPerSec == rate && f->nChannels == channels &&
            f->wBitsPerSample == bits)
            return static_cast<int>(i);
    }
    return -1;
}
