#include "VfwCompressorTable.h"

#include "VfwApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace
{

constexpr FOURCC kMagic = MakeFourCC('V', 'S', 'C', 'S');
constexpr DWORD kVersion = 1;
constexpr DWORD kLossy = VIDCF_QUALITY | VIDCF_TEMPORAL | VIDCF_CRUNCH;

const VfwConfigFieldSpec kRateControl{"Rate control", {"Constant quality", "Data rate"}, 0};

const std::vector<VfwCodecEntry>& AllCodecs()
{
    static const std::vector<VfwCodecEntry> codecs = {
        {MakeFourCC('M', 'J', 'P', 'G'),
         "mjpeg",
         "MJPG",
         "Motion JPEG",
         VIDCF_QUALITY,
         {{"Chroma sampling", {"4:2:0", "4:2:2", "4:4:4"}, 0}},
         "Motion JPEG: every frame is a JPEG picture.\nEncoder: libavcodec mjpeg."},
        {MakeFourCC('F', 'M', 'P', '4'),
         "mpeg4",
         "FMP4",
         "MPEG-4 Part 2 (FMP4)",
         kLossy,
         {kRateControl},
         "MPEG-4 Part 2 video with key frames at the chosen interval.\nEncoder: libavcodec mpeg4."},
        {MakeFourCC('X', 'V', 'I', 'D'),
         "libxvid",
         "XVID",
         "Xvid MPEG-4",
         kLossy,
         {kRateControl},
         "MPEG-4 Part 2 video.\nEncoder: Xvid (libxvidcore)."},
        {MakeFourCC('D', 'I', 'V', '3'),
         "msmpeg4",
         "DIV3",
         "Microsoft MPEG-4 V3 (DIV3)",
         kLossy,
         {kRateControl},
         "Microsoft MPEG-4 version 3 video.\nEncoder: libavcodec msmpeg4."},
        {MakeFourCC('H', '2', '6', '4'),
         "libx264",
         "H264",
         "H.264 / AVC (x264)",
         kLossy,
         {kRateControl, {"Speed", {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium"}, 2}},
         "H.264 / AVC video without frame reordering.\nEncoder: x264 (libx264)."},
        {MakeFourCC('F', 'F', 'V', '1'),
         "ffv1",
         "FFV1",
         "FFV1 lossless",
         VIDCF_TEMPORAL,
         {{"Coder", {"Golomb-Rice", "Range coder"}, 0}},
         "FFV1 lossless intra-frame video.\nEncoder: libavcodec ffv1."},
        {MakeFourCC('H', 'F', 'Y', 'U'),
         "huffyuv",
         "HFYU",
         "Huffyuv lossless",
         0,
         {{"Prediction", {"Left", "Plane", "Median"}, 0}},
         "Huffyuv lossless video.\nEncoder: libavcodec huffyuv."},
    };
    return codecs;
}

void Put32(BYTE* p, DWORD v)
{
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

DWORD Get32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

} // namespace

const std::vector<const VfwCodecEntry*>& VfwInstalledCodecs()
{
    static const std::vector<const VfwCodecEntry*> installed = [] {
        std::vector<const VfwCodecEntry*> out;
        for (const VfwCodecEntry& e : AllCodecs())
            if (avcodec_find_encoder_by_name(e.encoder))
                out.push_back(&e);
        return out;
    }();
    return installed;
}

const VfwCodecEntry* VfwFindCodec(FOURCC handler)
{
    for (const VfwCodecEntry* e : VfwInstalledCodecs())
        if (e->handler == handler)
            return e;
    return nullptr;
}

void VfwWriteState(const VfwCodecEntry& entry, const int* choices, BYTE* out)
{
    std::memset(out, 0, kStateBytes);
    Put32(out, kMagic);
    Put32(out + 4, kVersion);
    Put32(out + 8, entry.handler);
    for (std::size_t i = 0; i < entry.fields.size() && i < kMaxFields; ++i)
        Put32(out + 12 + 4 * i, static_cast<DWORD>(choices[i]));
}

bool VfwReadState(const VfwCodecEntry& entry, const BYTE* block, long bytes, int* choices)
{
    if (!block || bytes != kStateBytes || Get32(block) != kMagic || Get32(block + 4) != kVersion ||
        Get32(block + 8) != entry.handler)
        return false;
    int read[kMaxFields] = {};
    for (std::size_t i = 0; i < kMaxFields; ++i) {
        const DWORD v = Get32(block + 12 + 4 * i);
        if (i < entry.fields.size() ? v >= entry.fields[i].choices.size() : v != 0)
            return false;
        read[i] = static_cast<int>(v);
    }
    std::memcpy(choices, read, sizeof read);
    return true;
}
