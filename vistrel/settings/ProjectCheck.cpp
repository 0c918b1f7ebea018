/*
 * Tests a read project's numbers against a table of inclusive bounds, then tests the preset and
 * the audio track on their own. It returns the first value that fails as KEY=value text. The
 * numbers of output kinds the project does not use are replaced by neutral values first, so they
 * cannot fail.
 */
#include "ProjectCheck.h"

#include "DeinterlaceMode.h"

namespace
{

struct Bounds {
    const CSettingKey& key;
    int value;
    int low;
    int high;
};

std::wstring Named(const CSettingKey& key, const std::wstring& value)
{
    return std::wstring(key.key) + L"=" + value;
}

std::wstring Named(const CSettingKey& key, int value)
{
    return Named(key, std::to_wstring(value));
}

} // namespace

std::wstring FindUnusableProjectValue(const CProjectFile& p, int pictureWidth, int pictureHeight)
{
    using namespace ProjectKey;
    const bool wmv = p.OutWmv();
    // Values of another output kind are not read; they stand at their defaults and pass.
    const Mp4Choice mp4 = p.outMp4 ? p.mp4 : Mp4Choice{};
    // Table order decides which key is reported when several fail. Right and bottom must lie past
    // left and top: with width 720 and left 10, right must be 11 to 720. A picture width of 0
    // fails every clip, since left must then lie in 0 to -1. The WMV kind of a non-WMV project
    // tests as 0.
    const Bounds bounds[] = {
        {WmvVer, wmv ? p.wmv.kind : 0, 0, 3},
        {Mp4Codec, mp4.codec, Mp4Choice::kH264, Mp4Choice::kHevc},
        {Mp4RateMode, mp4.rateMode, Mp4Choice::kConstantRateFactor, Mp4Choice::kTargetBitrate},
        {Mp4Crf, mp4.crf, 0, kMp4CrfMax},
        {Mp4Bitrate, mp4.bitrate, kMp4BitrateMin, kMp4BitrateMax},
        {Mp4TwoPass, mp4.twoPass, 0, 1},
        {Mp4AudioBitrate, mp4.audioBitrate, kMp4AudioBitrateMin, kMp4AudioBitrateMax},
        {AviKeyFrame, p.aviKeyFrame, 0, 32767},
        {AviDataRate, p.aviDataRate, 0, 32767},
        {AviQuality, p.aviQuality, 0, 100},
        {Interlaced, p.interlaced, deinterlace::kNone, deinterlace::kLastMode},
        {ClipLeft, p.clip.left, 0, pictureWidth - 1},
        {ClipTop, p.clip.top, 0, pictureHeight - 1},
        {ClipRight, p.clip.right, p.clip.left + 1, pictureWidth},
        {ClipBottom, p.clip.bottom, p.clip.top + 1, pictureHeight},
        {DstWidth, p.dstWidth, 1, kMaxOutputSide},
        {DstHeight, p.dstHeight, 1, kMaxOutputSide},
        {LuminanceG, p.luminanceG, -256, 256},
        {LuminanceL, p.luminanceL, -256, 256},
    };
    for (const Bounds& b : bounds)
        if (b.value < b.low || b.value > b.high)
            return Named(b.key, b.value);
    // Text, so it is tested outside the table; a non-MP4 project tests the default Mp4Choice's
    // preset.
    if (Mp4PresetIndex(mp4.preset) < 0)
        return Named(Mp4Preset, mp4.preset);
    // 100 passes outside 0 to 7 because it means no audio.
    if ((p.audioTrack < 0 || p.audioTrack > 7) && p.audioTrack != 100)
        return Named(AudioCharp, p.audioTrack);
    return {};
}
