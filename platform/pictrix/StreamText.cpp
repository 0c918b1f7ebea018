/*
 * Turns one AVStream's codec parameters and metadata into display texts: the display aspect ratio,
 * an audio track line, a raw-extraction extension and a subtitle label. The text functions return
 * an empty string for a null stream.
 */
#include "StreamText.h"

#include <cstdio>

std::string AspectText(const AVStream* video)
{
    if (!video)
        return {};
    const AVCodecParameters* par = video->codecpar;
    // The stream's sample aspect takes precedence over the codec's; when neither is positive,
    // square pixels are assumed.
    AVRational sar =
        video->sample_aspect_ratio.num > 0 ? video->sample_aspect_ratio : par->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{1, 1};
    int num = 0;
    int den = 0;
    // Width times the aspect numerator over height times the denominator, reduced: 720x576 at
    // 16:15 gives 11520:8640, which reduces to 4:3.
    av_reduce(&num, &den, static_cast<std::int64_t>(par->width) * sar.num,
              static_cast<std::int64_t>(par->height) * sar.den, 1 << 20);
    // This ratio is shown in decimal form rather than as 221:100.
    if (num == 221 && den == 100)
        return "2.21:1";
    char text[32];
    std::snprintf(text, sizeof text, "%d:%d", num, den);
    return text;
}

namespace
{

// Codecs not named here show FFmpeg's name for them.
const char* CodecLabel(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_AC3:
        return "AC-3";
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        return "MPEG Audio";
    case AV_CODEC_ID_DTS:
        return "DTS";
    case AV_CODEC_ID_PCM_DVD:
        return "LPCM";
    case AV_CODEC_ID_AAC:
        return "AAC";
    case AV_CODEC_ID_AAC_LATM:
        return "AAC LATM";
    default:
        return avcodec_get_name(id);
    }
}

} // namespace

std::string TrackText(const AVStream* track)
{
    if (!track)
        return {};
    const AVCodecParameters* par = track->codecpar;
    char text[128];
    int n = std::snprintf(text, sizeof text, "%s %dch %dHz", CodecLabel(par->codec_id),
                          par->ch_layout.nb_channels, par->sample_rate);
    // The bit rate is appended only when it is known and the first part fitted whole, so the
    // offset stays inside the buffer; 384000 adds " 384kbps".
    if (par->bit_rate > 0 && n > 0 && static_cast<std::size_t>(n) < sizeof text)
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %lldkbps",
                      static_cast<long long>(par->bit_rate / 1000));
    return text;
}

std::string RawExtension(const AVStream* track)
{
    switch (track->codecpar->codec_id) {
    case AV_CODEC_ID_AC3:
        return ".ac3";
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
        return ".mpa";
    case AV_CODEC_ID_DTS:
        return ".dts";
    case AV_CODEC_ID_PCM_DVD:
        return ".pcm";
    case AV_CODEC_ID_AAC:
        return ".aac"; // ADTS frames, as transport streams carry them
    case AV_CODEC_ID_AAC_LATM:
        return ".latm";
    default:
        // Other codecs use FFmpeg's codec name as the extension.
        return std::string(".") + avcodec_get_name(track->codecpar->codec_id);
    }
}

std::string SubtitleText(const AVStream* subtitle)
{
    if (!subtitle)
        return {};
    char text[64];
    // The stream id in hexadecimal, followed by the language tag in parentheses only when the tag
    // is present and non-empty.
    std::snprintf(text, sizeof text, "DVD subtitle 0x%X", static_cast<unsigned>(subtitle->id));
    std::string out = text;
    const AVDictionaryEntry* language = av_dict_get(subtitle->metadata, "language", nullptr, 0);
    if (language && language->value[0])
        out += std::string(" (") + language->value + ")";
    return out;
}
