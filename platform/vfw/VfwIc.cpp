// The compressor functions of VfwApi.h over VfwCompressor.
#include "VfwApi.h"
#include "VfwCompressor.h"
#include "VfwDialogs.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>
#include <new>

namespace
{

void CopyText(wchar_t* out, std::size_t capacity, const char* text)
{
    std::size_t n = 0;
    for (; text && text[n] && n + 1 < capacity; ++n)
        out[n] = static_cast<unsigned char>(text[n]);
    out[n] = L'\0';
}

void FillInfo(const VfwCodecEntry& c, ICINFO* info)
{
    *info = ICINFO{};
    info->dwSize = sizeof(ICINFO);
    info->fccType = ICTYPE_VIDEO;
    info->fccHandler = c.handler;
    info->dwFlags = c.flags;
    info->dwVersion = 1;
    info->dwVersionICM = 0x0104;
    CopyText(info->szName, std::size(info->szName), c.name);
    CopyText(info->szDescription, std::size(info->szDescription), c.description);
    CopyText(info->szDriver, std::size(info->szDriver), c.encoder);
}

LRESULT Configure(HIC hic, void* owner)
{
    std::vector<VfwConfigField> fields;
    for (std::size_t i = 0; i < hic->codec.fields.size(); ++i)
        fields.push_back({hic->codec.fields[i].label, hic->codec.fields[i].choices, hic->choices[i]});
    if (!VfwCompressorDialogUi()->Configure(owner, std::string(hic->codec.description) + " settings", fields))
        return ICERR_CANCEL;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].value >= 0 && static_cast<std::size_t>(fields[i].value) < fields[i].choices.size())
            hic->choices[i] = fields[i].value;
    return ICERR_OK;
}

} // namespace

BOOL ICInfo(DWORD fccType, DWORD index, ICINFO* info)
{
    const auto& codecs = VfwInstalledCodecs();
    if (fccType != ICTYPE_VIDEO || !info || index >= codecs.size())
        return FALSE;
    FillInfo(*codecs[index], info);
    return TRUE;
}

HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT mode)
{
    if (fccType != ICTYPE_VIDEO || !(mode & (ICMODE_COMPRESS | ICMODE_QUERY)))
        return nullptr;
    av_log_set_level(AV_LOG_QUIET); // results only: FFmpeg's log would print
    const VfwCodecEntry* c = VfwFindCodec(fccHandler);
    return c ? new (std::nothrow) VfwCompressor(*c) : nullptr;
}

LRESULT ICClose(HIC hic)
{
    if (!hic)
        return ICERR_BADPARAM;
    delete hic;
    return ICERR_OK;
}

LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD bytes)
{
    return ICSendMessage(hic, ICM_GETINFO, reinterpret_cast<std::intptr_t>(info), bytes);
}

LRESULT ICSendMessage(HIC hic, UINT msg, std::intptr_t p1, std::intptr_t p2)
{
    if (!hic)
        return ICERR_BADPARAM;
    switch (msg) {
    case ICM_GETSTATE:
        if (p1 == 0)
            return kStateBytes;
        if (p2 < kStateBytes)
            return ICERR_BADSIZE;
        VfwWriteState(hic->codec, hic->choices, reinterpret_cast<BYTE*>(p1));
        return ICERR_OK;
    case ICM_SETSTATE:
        if (p1 == 0) { // back to the defaults
            VfwCompressor fresh(hic->codec);
            std::memcpy(hic->choices, fresh.choices, sizeof hic->choices);
            return 0;
        }
        return VfwReadState(hic->codec, reinterpret_cast<const BYTE*>(p1), static_cast<long>(p2),
                            hic->choices)
                   ? kStateBytes
                   : ICERR_BADPARAM;
    case ICM_GETINFO: {
        if (!p1 || p2 < static_cast<std::intptr_t>(sizeof(ICINFO)))
            return 0;
        FillInfo(hic->codec, reinterpret_cast<ICINFO*>(p1));
        return sizeof(ICINFO);
    }
    case ICM_CONFIGURE:
        if (p1 == ICQUERY)
            return hic->codec.fields.empty() ? ICERR_UNSUPPORTED : ICERR_OK;
        return hic->codec.fields.empty() ? ICERR_UNSUPPORTED : Configure(hic, reinterpret_cast<void*>(p1));
    case ICM_ABOUT:
        if (p1 != ICQUERY)
            VfwCompressorDialogUi()->About(reinterpret_cast<void*>(p1),
                                           std::string("About ") + hic->codec.description, hic->codec.about);
        return ICERR_OK;
    case ICM_COMPRESS_QUERY:
        return hic->Accepts(reinterpret_cast<const BITMAPINFOHEADER*>(p1)) ? ICERR_OK : ICERR_BADFORMAT;
    case ICM_COMPRESS_GET_FORMAT: {
        const auto* in = reinterpret_cast<const BITMAPINFOHEADER*>(p1);
        if (!hic->Accepts(in))
            return ICERR_BADFORMAT;
        // The size query and the copy give the same block: header and the encoder's own bytes.
        const std::vector<BYTE> format = hic->OutputFormat(in);
        if (p2 == 0)
            return static_cast<LRESULT>(format.size());
        std::memcpy(reinterpret_cast<void*>(p2), format.data(), format.size());
        return ICERR_OK;
    }
    case ICM_COMPRESS_FRAMES_INFO: {
        const auto* frames = reinterpret_cast<const ICCOMPRESSFRAMES*>(p1);
        if (!frames || p2 < static_cast<std::intptr_t>(sizeof(ICCOMPRESSFRAMES)))
            return ICERR_BADPARAM;
        if (frames->dwRate && frames->dwScale) {
            hic->rate = frames->dwRate;
            hic->scale = frames->dwScale;
        }
        return ICERR_OK;
    }
    default:
        return ICERR_UNSUPPORTED;
    }
}

BOOL ICSeqCompressFrameStart(COMPVARS* pc, const BITMAPINFOHEADER* input)
{
    if (!pc || !pc->hic || !input)
        return FALSE;
    return pc->hic->Begin(input, pc->lQ, pc->lKey, pc->lDataRate * 1024L) ? TRUE : FALSE;
}

void* ICSeqCompressFrame(COMPVARS* pc, UINT, const void* bits, BOOL* key, LONG* size)
{
    if (!pc || !pc->hic)
        return nullptr;
    bool isKey = false;
    long bytes = 0;
    const BYTE* data = pc->hic->Compress(bits, &isKey, &bytes);
    if (key)
        *key = isKey ? TRUE : FALSE;
    if (size)
        *size = static_cast<LONG>(bytes);
    if (data)
        ++pc->lFrame;
    return const_cast<BYTE*>(data);
}

void ICSeqCompressFrameEnd(COMPVARS* pc)
{
    if (pc && pc->hic)
        pc->hic->End();
}
