// Mp4Choice: how an MP4 or Matroska file is encoded (H.264 or HEVC video, AAC audio), held by the
// output settings (CInfo) and by a project file's record, copied and compared as one value. The
// defaults are the output settings' key defaults (SettingKeys.h, InfoKey).
#pragma once

#include "SettingKeys.h"

#include <string>

struct Mp4Choice {
    static constexpr int kMp4 = 0;
    static constexpr int kMatroska = 1;
    static constexpr int kH264 = 0;
    static constexpr int kHevc = 1;
    static constexpr int kConstantRateFactor = 0;
    static constexpr int kTargetBitrate = 1;

    int container = InfoKey::Mp4Container.intDefault;       // kMp4 or kMatroska
    int codec = InfoKey::Mp4Codec.intDefault;               // kH264 or kHevc
    int rateMode = InfoKey::Mp4RateMode.intDefault;         // kConstantRateFactor or kTargetBitrate
    int crf = InfoKey::Mp4Crf.intDefault;                   // 0 (lossless) to 51
    int bitrate = InfoKey::Mp4Bitrate.intDefault;           // video kbit/s under kTargetBitrate
    int twoPass = InfoKey::Mp4TwoPass.intDefault;           // 1: two passes under kTargetBitrate
    std::wstring preset = InfoKey::Mp4Preset.textDefault;   // the encoder's speed preset
    int audioBitrate = InfoKey::Mp4AudioBitrate.intDefault; // AAC kbit/s, stereo

    // Two passes are asked for and apply.
    bool TwoPasses() const { return rateMode == kTargetBitrate && twoPass != 0; }
    // ".mp4" or ".mkv".
    const wchar_t* Extension() const { return container == kMatroska ? L".mkv" : L".mp4"; }

    friend bool operator==(const Mp4Choice&, const Mp4Choice&) = default;
};

// The speed presets x264 and x265 both know, fastest first.
inline constexpr const wchar_t* kMp4Presets[] = {L"ultrafast", L"superfast", L"veryfast", L"faster",  L"fast",
                                                 L"medium",    L"slow",      L"slower",   L"veryslow"};
inline constexpr int kMp4PresetCount = sizeof kMp4Presets / sizeof kMp4Presets[0];

// Limits the settings take.
inline constexpr int kMp4CrfMax = 51;
inline constexpr int kMp4BitrateMin = 50;
inline constexpr int kMp4BitrateMax = 200000;
inline constexpr int kMp4AudioBitrateMin = 32;
inline constexpr int kMp4AudioBitrateMax = 512;

// The preset's index in kMp4Presets; -1 when it is none of them.
int Mp4PresetIndex(const std::wstring& preset);
