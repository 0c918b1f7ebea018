#include "AcmApi.h"

#include "AcmChooser.h"
#include "AcmStream.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace
{

void CopyText(wchar_t* out, std::size_t capacity, const std::string& text)
{
    std::size_t n = 0;
    for (; n + 1 < capacity && n < text.size(); ++n)
        out[n] = static_cast<unsigned char>(text[n]);
    out[n] = L'\0';
}

// Index of the installed format that equals the record (its whole length), else the first one
// with the same tag, rate and channels, else -1.
int FindChoice(const std::vector<AcmFormatChoice>& formats, const WAVEFORMATEX* wfx, DWORD cbwfx)
{
    int near = -1;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const auto* f = reinterpret_cast<const WAVEFORMATEX*>(formats[i].format.data());
        const DWORD n = static_cast<DWORD>(formats[i].format.size());
        if (n <= cbwfx && AcmFormatBytes(wfx) == n && std::memcmp(f, wfx, n) == 0)
            return static_cast<int>(i);
        if (near < 0 && f->wFormatTag == wfx->wFormatTag && f->nSamplesPerSec == wfx->nSamplesPerSec &&
            f->nChannels == wfx->nChannels)
            near = static_cast<int>(i);
    }
    return near;
}

} // namespace

MMRESULT acmMetrics(void*, unsigned metric, void* out)
{
    if (!out)
        return MMSYSERR_INVALPARAM;
    if (metric != ACM_METRIC_MAX_SIZE_FORMAT)
        return MMSYSERR_INVALPARAM;
    DWORD largest = sizeof(WAVEFORMATEX);
    for (const AcmFormatChoice& f : AcmInstalledFormats())
        largest = std::max(largest, static_cast<DWORD>(f.format.size()));
    *static_cast<DWORD*>(out) = largest;
    return MMSYSERR_NOERROR;
}

MMRESULT acmFormatChoose(ACMFORMATCHOOSE* choose)
{
    if (!choose || choose->cbStruct < sizeof(ACMFORMATCHOOSE) || !choose->pwfx ||
        choose->cbwfx < sizeof(WAVEFORMATEX))
        return MMSYSERR_INVALPARAM;
    const std::vector<AcmFormatChoice>& formats = AcmInstalledFormats();
    int initial = -1;
    if ((choose->fdwStyle & ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT) && choose->pwfx->wFormatTag != 0)
        initial = FindChoice(formats, choose->pwfx, choose->cbwfx);
    const std::wstring title = choose->pszTitle ? choose->pszTitle : L"";
    const int picked = AcmFormatChooserUi()->Choose(choose->hwndOwner, title, formats, initial);
    if (picked < 0 || picked >= static_cast<int>(formats.size()))
        return ACMERR_CANCELED;
    const AcmFormatChoice& f = formats[static_cast<std::size_t>(picked)];
    if (f.format.size() > choose->cbwfx)
        return ACMERR_NOTPOSSIBLE;
    std::memcpy(choose->pwfx, f.format.data(), f.format.size());
    CopyText(choose->szFormatTag, std::size(choose->szFormatTag), f.tagName);
    CopyText(choose->szFormat, std::size(choose->szFormat), f.details);
    return MMSYSERR_NOERROR;
}

MMRESULT acmFormatSuggest(void*, const WAVEFORMATEX* src, WAVEFORMATEX* dst, DWORD cbDst, DWORD flags)
{
    if (!src || !dst || cbDst < 16)
        return MMSYSERR_INVALPARAM;
    if (!AcmFormatValid(src) || !AcmTagInstalled(src->wFormatTag))
        return ACMERR_NOTPOSSIBLE;
    const WORD tag = (flags & ACM_FORMATSUGGESTF_WFORMATTAG) ? dst->wFormatTag : WAVE_FORMAT_PCM;
    const WORD channels = (flags & ACM_FORMATSUGGESTF_NCHANNELS) ? dst->nChannels : src->nChannels;
    const DWORD rate =
        (flags & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) ? dst->nSamplesPerSec : src->nSamplesPerSec;
    if (tag == WAVE_FORMAT_PCM) {
        WORD bits = src->wFormatTag == WAVE_FORMAT_PCM ? src->wBitsPerSample : 16;
        if (flags & ACM_FORMATSUGGESTF_WBITSPERSAMPLE)
            bits = dst->wBitsPerSample;
        const WAVEFORMATEX pcm = AcmMakePcm(rate, bits, channels);
        if (!AcmFormatValid(&pcm))
            return ACMERR_NOTPOSSIBLE;
        std::memcpy(dst, &pcm, std::min<DWORD>(cbDst, sizeof pcm));
        return MMSYSERR_NOERROR;
    }
    // A compressed format for PCM: the first installed one of that tag at the same rate and channels.
    if (src->wFormatTag != WAVE_FORMAT_PCM)
        return ACMERR_NOTPOSSIBLE;
    for (const AcmFormatChoice& f : AcmInstalledFormats()) {
        const auto* c = reinterpret_cast<const WAVEFORMATEX*>(f.format.data());
        if (c->wFormatTag == tag && c->nChannels == channels && c->nSamplesPerSec == rate) {
            if (f.format.size() > cbDst)
                return MMSYSERR_INVALPARAM;
            std::memcpy(dst, f.format.data(), f.format.size());
            return MMSYSERR_NOERROR;
        }
    }
    return ACMERR_NOTPOSSIBLE;
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, void*, const WAVEFORMATEX* src, const WAVEFORMATEX* dst, void*,
                       std::uintptr_t, std::uintptr_t, DWORD)
{
    if (!stream || !src || !dst)
        return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    av_log_set_level(AV_LOG_QUIET); // results only: FFmpeg's log would print
    auto* s = new (std::nothrow) AcmStream;
    if (!s)
        return MMSYSERR_NOMEM;
    const MMRESULT r = s->Open(src, dst);
    if (r != MMSYSERR_NOERROR) {
        delete s;
        return r;
    }
    *stream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD)
{
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    delete stream;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags)
{
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!output)
        return MMSYSERR_INVALPARAM;
    if (flags == ACM_STREAMSIZEF_DESTINATION)
        *output = stream->SourceForDestination(input);
    else if (flags == ACM_STREAMSIZEF_SOURCE)
        *output = stream->DestinationForSource(input);
    else
        return MMSYSERR_INVALFLAG;
    return *output == 0 && input != 0 ? ACMERR_NOTPOSSIBLE : MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD)
{
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!header || header->cbStruct < sizeof(ACMSTREAMHEADER) || (!header->pbSrc && header->cbSrcLength) ||
        !header->pbDst)
        return MMSYSERR_INVALPARAM;
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD)
{
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!header)
        return MMSYSERR_INVALPARAM;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    header->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags)
{
    if (!stream)
        return MMSYSERR_INVALHANDLE;
    if (!header)
        return MMSYSERR_INVALPARAM;
    if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
        return ACMERR_UNPREPARED;
    if ((!header->pbSrc && header->cbSrcLength) || !header->pbDst)
        return MMSYSERR_INVALPARAM;
    header->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
    DWORD used = 0;
    const MMRESULT r =
        stream->Feed(header->pbSrc, header->cbSrcLength, (flags & ACM_STREAMCONVERTF_BLOCKALIGN) == 0, &used);
    if (r != MMSYSERR_NOERROR)
        return r;
    header->cbSrcLengthUsed = used;
    header->cbDstLengthUsed = stream->Take(header->pbDst, header->cbDstLength);
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}
