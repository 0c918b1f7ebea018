// The format tags the audio codec manager offers, mapped to libavcodec encoders, and the format
// records built from them (WAVEFORMATEX plus the extra bytes each tag's RIFF form carries).
//
// The table is built once, on first use, from the encoders this libavcodec build has; a tag whose
// encoder is missing is left out. Safe to read from any thread after the first call.
#pragma once

#include "AcmApi.h"

#include <string>
#include <vector>

// One selectable format: the whole record (18 + cbSize bytes) and its two chooser texts.
struct AcmFormatChoice {
    std::vector<BYTE> format;
    std::string tagName;
    std::string details;
};

// Every installed format, grouped by tag in table order.
const std::vector<AcmFormatChoice>& AcmInstalledFormats();

// Bytes of the record: 18 + cbSize, or 16 for a PCM record whose cbSize is unset (0).
inline DWORD AcmFormatBytes(const WAVEFORMATEX* wfx)
{
    return 18u + wfx->cbSize;
}

// Name of the libavcodec encoder that produces the tag, or null (PCM and float need none, an
// unknown or uninstalled tag has none).
const char* AcmEncoderFor(WORD tag);

// True when the tag is handled here (PCM, float, or an installed encoder).
bool AcmTagInstalled(WORD tag);

// Display name of a tag ("PCM", "IMA ADPCM", ...); empty for an unknown tag.
std::string AcmTagName(WORD tag);

// Checks the fields a stream relies on: a known tag, 1 or 2 channels, a rate of 8000-192000 Hz,
// non-zero block alignment and byte rate, and for PCM/float the widths and alignment that fit together.
bool AcmFormatValid(const WAVEFORMATEX* wfx);

WAVEFORMATEX AcmMakePcm(DWORD rate, WORD bits, WORD channels);
