// Every stored setting declared once: section, key, type and default. CInfo, CAudioInfo, the project
// file reader and writer, and Plandeck read these tables and no other spelling of a key.
//
// A key whose default is "the caller's": its value comes from the current state the caller passes in
// (CProjectDefaults), and intDefault/textDefault are unused.
#pragma once

#include "wintypes.h"

enum class KeyType { Int, Text };

struct CSettingKey {
    const wchar_t* section;
    const wchar_t* key;
    KeyType type;
    int intDefault;
    const wchar_t* textDefault;
    bool callerDefault;
};

constexpr CSettingKey IntKey(const wchar_t* section, const wchar_t* key, int def)
{
    return {section, key, KeyType::Int, def, L"", false};
}
constexpr CSettingKey TextKey(const wchar_t* section, const wchar_t* key, const wchar_t* def)
{
    return {section, key, KeyType::Text, 0, def, false};
}
constexpr CSettingKey CallerIntKey(const wchar_t* section, const wchar_t* key)
{
    return {section, key, KeyType::Int, 0, L"", true};
}
constexpr CSettingKey CallerTextKey(const wchar_t* section, const wchar_t* key)
{
    return {section, key, KeyType::Text, 0, L"", true};
}

// Output settings (CInfo), application profile section "DATA".
namespace InfoKey
{
inline constexpr const wchar_t* kSection = L"DATA";
inline constexpr CSettingKey Hozon = TextKey(kSection, L"hozon", L"");
inline constexpr CSettingKey PerFile = IntKey(kSection, L"perfile", 1);
inline constexpr CSettingKey Quality = IntKey(kSection, L"quality", 100);
inline constexpr CSettingKey Wmv = IntKey(kSection, L"WMV", 1);
inline constexpr CSettingKey Wmv8 = IntKey(kSection, L"WMV8", 12);
inline constexpr CSettingKey Wmv7 = IntKey(kSection, L"WMV7", 13);
inline constexpr CSettingKey Wmv4 = IntKey(kSection, L"WMV4", 20);
inline constexpr CSettingKey Wmv2Pass = IntKey(kSection, L"WMV2PASS", 0);
inline constexpr CSettingKey Prx = TextKey(kSection, L"PRX", L"");
inline constexpr CSettingKey Fps = IntKey(kSection, L"fps", 299700);
// The document's record defaults to 4 (automatic: only the pictures stored interlaced are
// deinterlaced), dialog copies to 0.
inline constexpr CSettingKey InterLaced = IntKey(kSection, L"InterLaced", 4);
inline constexpr int kInterLacedCopyDefault = 0;
inline constexpr CSettingKey Vol = IntKey(kSection, L"VOL", 100);
inline constexpr CSettingKey Mp4Container = IntKey(kSection, L"MP4CONTAINER", 0);
inline constexpr CSettingKey Mp4Codec = IntKey(kSection, L"MP4CODEC", 0);
inline constexpr CSettingKey Mp4RateMode = IntKey(kSection, L"MP4RATEMODE", 0);
inline constexpr CSettingKey Mp4Crf = IntKey(kSection, L"MP4CRF", 22);
inline constexpr CSettingKey Mp4Bitrate = IntKey(kSection, L"MP4BITRATE", 2000);
inline constexpr CSettingKey Mp4TwoPass = IntKey(kSection, L"MP4TWOPASS", 0);
inline constexpr CSettingKey Mp4Preset = TextKey(kSection, L"MP4PRESET", L"fast");
inline constexpr CSettingKey Mp4AudioBitrate = IntKey(kSection, L"MP4AACBITRATE", 160);
inline constexpr CSettingKey Uwagaki = IntKey(kSection, L"uwagaki", 0);
// What happens to the chosen DVD subtitle stream: 0 copied into Matroska outputs as a subtitle track
// (MP4 cannot carry DVD subtitles: other outputs leave it out), 1 burned into the pictures of every
// output before they are resized. SubForced 1 burns only the subtitles the stream marks as forced.
inline constexpr CSettingKey SubMode = IntKey(kSection, L"SUBMODE", 0);
inline constexpr CSettingKey SubForced = IntKey(kSection, L"SUBFORCED", 0);
} // namespace InfoKey

// Audio-extraction settings (CAudioInfo), application profile section "DATA".
namespace AudioKey
{
inline constexpr const wchar_t* kSection = L"DATA";
inline constexpr CSettingKey EncType = IntKey(kSection, L"EncType", 1);
inline constexpr CSettingKey CbrBps = IntKey(kSection, L"cbr_bps", 160);
inline constexpr CSettingKey Vbr = IntKey(kSection, L"vbr", 0);
inline constexpr CSettingKey Qual = IntKey(kSection, L"Qual", 0);
inline constexpr CSettingKey VbrBps = IntKey(kSection, L"vbr_bps", 160);
inline constexpr CSettingKey Wma7 = IntKey(kSection, L"wma7", 24);
inline constexpr CSettingKey Wma4 = IntKey(kSection, L"wma4", 11);
inline constexpr CSettingKey WmaPrx = TextKey(kSection, L"wmaPRX", L"");
inline constexpr CSettingKey Wma2Pass = IntKey(kSection, L"wma2Pass", 0);
inline constexpr CSettingKey WmaSelect = IntKey(kSection, L"wmaSelect", 1);
inline constexpr CSettingKey Vol = IntKey(kSection, L"VOL", 100);
} // namespace AudioKey

// Project files.
namespace ProjectKey
{
inline constexpr const wchar_t* kSrc = L"SRC";
inline constexpr const wchar_t* kDst = L"DST";
inline constexpr const wchar_t* kWmv = L"WMV";
inline constexpr const wchar_t* kAvi = L"AVI";
inline constexpr const wchar_t* kAcm = L"ACM";
inline constexpr const wchar_t* kMp4 = L"MP4";
inline constexpr const wchar_t* kFilter = L"FILTER_SECTION";

// Source n is key "SRC_NAME%03d"; names 0 to kMaxSources - 1 are read, up to the first missing or empty.
inline constexpr const wchar_t* kSrcNameFormat = L"SRC_NAME%03d";
inline constexpr int kMaxSources = 256;
// The transport-stream programme the sources play, by the number the stream gives it (its service
// id); 0 or missing: the first programme with video. Written only when not 0, so projects of
// program streams stay as they were; readers that do not know it play the first programme.
inline constexpr CSettingKey Programme = IntKey(kSrc, L"PROGRAMME", 0);

inline constexpr CSettingKey DstName = TextKey(kDst, L"DST_NAME", L"");

inline constexpr CSettingKey WmvVer = CallerIntKey(kWmv, L"WMV_VER");
inline constexpr CSettingKey Wmv4 = CallerIntKey(kWmv, L"WMV4");
inline constexpr CSettingKey Wmv7 = CallerIntKey(kWmv, L"WMV7");
inline constexpr CSettingKey Wmv8 = CallerIntKey(kWmv, L"WMV8");
inline constexpr CSettingKey WmvPrx = CallerTextKey(kWmv, L"WMVPRX");
inline constexpr CSettingKey Wmv2Pass = CallerIntKey(kWmv, L"WMV2PASS");

// [MP4]: the container follows DST_NAME (".mp4" or ".mkv"); the rest falls back to the output settings.
inline constexpr CSettingKey Mp4Codec = CallerIntKey(kMp4, L"MP4_CODEC");
inline constexpr CSettingKey Mp4RateMode = CallerIntKey(kMp4, L"MP4_RATE_MODE");
inline constexpr CSettingKey Mp4Crf = CallerIntKey(kMp4, L"MP4_CRF");
inline constexpr CSettingKey Mp4Bitrate = CallerIntKey(kMp4, L"MP4_BITRATE");
inline constexpr CSettingKey Mp4TwoPass = CallerIntKey(kMp4, L"MP4_2PASS");
inline constexpr CSettingKey Mp4Preset = CallerTextKey(kMp4, L"MP4_PRESET");
inline constexpr CSettingKey Mp4AudioBitrate = CallerIntKey(kMp4, L"MP4_AAC_BITRATE");

inline constexpr CSettingKey AviHandler = IntKey(kAvi, L"AVI_HANDLER", 541215044); // "DIB "
inline constexpr CSettingKey AviDataRate = IntKey(kAvi, L"AVI_DATARATE", 300);
inline constexpr CSettingKey AviKeyFrame = IntKey(kAvi, L"AVI_KEYFRAME", 15);
inline constexpr CSettingKey AviQuality = IntKey(kAvi, L"AVI_QUALITY", 100);
inline constexpr CSettingKey AviLpState = TextKey(kAvi, L"AVI_LPSTATE", L"");
inline constexpr CSettingKey WavComp = IntKey(kAvi, L"WAV_COMP", 1);
inline constexpr CSettingKey AcmLpState = TextKey(kAcm, L"ACM_LPSTATE", L"");

// Deinterlace mode (DeinterlaceMode.h): 0 none, 1 odd, 2 even, 3 doubling, 4 automatic (the pictures
// stored interlaced only), 5 one picture per field (twice the picture rate). Readers that know 0 to 3
// refuse 4 and 5 by name (a value that cannot be used) rather than play the job another way.
inline constexpr CSettingKey Interlaced = CallerIntKey(kFilter, L"INTERLACED");
inline constexpr CSettingKey Fps45 = IntKey(kFilter, L"FPS45", 0);
inline constexpr CSettingKey ClipLeft = IntKey(kFilter, L"CLIP_LEFT", 0);
inline constexpr CSettingKey ClipTop = IntKey(kFilter, L"CLIP_TOP", 0);
inline constexpr CSettingKey ClipRight = CallerIntKey(kFilter, L"CLIP_RIGHT");   // picture width
inline constexpr CSettingKey ClipBottom = CallerIntKey(kFilter, L"CLIP_BOTTOM"); // picture height
inline constexpr CSettingKey DstWidth = CallerIntKey(kFilter, L"DST_WIDTH");     // picture width
inline constexpr CSettingKey DstHeight = CallerIntKey(kFilter, L"DST_HEIGHT");   // picture height
inline constexpr CSettingKey Hanisitei = IntKey(kFilter, L"HANISITEI", 1);
inline constexpr CSettingKey KaisiL = IntKey(kFilter, L"KAISI_L", 0);
inline constexpr CSettingKey KaisiH = IntKey(kFilter, L"KAISI_H", 0);
inline constexpr CSettingKey OwariL = CallerIntKey(kFilter, L"OWARI_L"); // current range end
inline constexpr CSettingKey OwariH = CallerIntKey(kFilter, L"OWARI_H");
inline constexpr CSettingKey LuminanceG = IntKey(kFilter, L"LUMINANCE_G", 0);
inline constexpr CSettingKey LuminanceL = IntKey(kFilter, L"LUMINANCE_L", 0);
inline constexpr CSettingKey AudioVolume = IntKey(kFilter, L"AUDIO_VOLUME", 100);
inline constexpr CSettingKey AudioCharp = IntKey(kFilter, L"AUDIO_CHARP", 0);
// The DVD subtitle stream the project plays (its index in stream-id order; -1 or missing: none) and
// what happens to it, as InfoKey::SubMode and SubForced say. Written only when a stream is chosen, so
// other projects stay as they were; readers that do not know them play without subtitles.
inline constexpr CSettingKey Subtitle = IntKey(kFilter, L"SUBTITLE", -1);
inline constexpr CSettingKey SubMode = IntKey(kFilter, L"SUBTITLE_MODE", 0);
inline constexpr CSettingKey SubForced = IntKey(kFilter, L"SUBTITLE_FORCED", 0);

// Side files: the save command names them after the project file; Plandeck writes one shared pair.
inline constexpr const wchar_t* kVideoSideSuffix = L"Vid";
inline constexpr const wchar_t* kAudioSideSuffix = L"Aud";
inline constexpr const wchar_t* kPlandeckVideoSide = L"Video.iniVid";
inline constexpr const wchar_t* kPlandeckAudioSide = L"Audio.iniVid";
} // namespace ProjectKey
