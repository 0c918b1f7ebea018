// Format records are outside input (stored choices, project side files): any bytes given as a
// destination must be refused or converted without harm.
#include "AcmApi.h"
#include "AcmFormatTable.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < sizeof(WAVEFORMATEX) || size > 512)
        return 0;
    std::vector<BYTE> block(data, data + size);
    const auto* dst = reinterpret_cast<const WAVEFORMATEX*>(block.data());
    if (AcmFormatBytes(dst) > size)
        return 0;
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, dst, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != MMSYSERR_NOERROR)
        return 0;
    HACMSTREAM s = nullptr;
    if (acmStreamOpen(&s, nullptr, &pcm, dst, nullptr, 0, 0, 0) != MMSYSERR_NOERROR)
        return 0;
    DWORD need = 0;
    if (acmStreamSize(s, 4096, &need, ACM_STREAMSIZEF_DESTINATION) == MMSYSERR_NOERROR && need > 0 &&
        need < (1u << 20)) {
        std::vector<BYTE> src(need, 0x40), out(4096);
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof h;
        h.pbSrc = src.data();
        h.cbSrcLength = need;
        h.pbDst = out.data();
        h.cbDstLength = 4096;
        if (acmStreamPrepareHeader(s, &h, 0) == MMSYSERR_NOERROR) {
            acmStreamConvert(s, &h, ACM_STREAMCONVERTF_BLOCKALIGN);
            h.cbSrcLength = 0;
            acmStreamConvert(s, &h, 0);
            acmStreamUnprepareHeader(s, &h, 0);
        }
    }
    acmStreamClose(s, 0);
    return 0;
}
