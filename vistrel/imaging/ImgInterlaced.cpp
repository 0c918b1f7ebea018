#include "ImgInterlaced.h"

#include "FilterFrame.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

// Row neighbours in memory order, clamped to the picture.
int PrevRow(int r)
{
    return r - 1 > 0 ? r - 1 : 0;
}
int NextRow(int r, int height)
{
    return r + 1 < height - 1 ? r + 1 : height - 1;
}

const BYTE* Row(const BYTE* bits, const FilterFrame& f, int r)
{
    return bits + static_cast<std::size_t>(r) * f.stride;
}

BYTE* Row(BYTE* bits, const FilterFrame& f, int r)
{
    return bits + static_cast<std::size_t>(r) * f.stride;
}

// out[k] = (above[k] + below[k] + 1) / 2, which is exactly the SSE2 byte average.
void AverageRow(BYTE* out, const BYTE* above, const BYTE* below, int bytes)
{
    int k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= bytes; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_avg_epu8(a, b));
    }
#endif
    for (; k < bytes; ++k)
        out[k] = static_cast<BYTE>((above[k] + below[k] + 1) >> 1);
}

// out[k] = (above[k] + 2 x centre[k] + below[k] + 2) / 4, in 16-bit lanes (at most 1022).
void SmoothRow(BYTE* out, const BYTE* above, const BYTE* centre, const BYTE* below, int bytes)
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    for (; k + 16 <= bytes; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + k));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + k));
        __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero));
        __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero));
        lo = _mm_add_epi16(lo, _mm_add_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(b, zero), 1), two));
        hi = _mm_add_epi16(hi, _mm_add_epi16(_mm_slli_epi16(_mm_unpackhi_epi8(b, zero), 1), two));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2)));
    }
#endif
    for (; k < bytes; ++k)
        out[k] = static_cast<BYTE>((above[k] + 2 * centre[k] + below[k] + 2) >> 2);
}

void RebuildAlternateRows(const BYTE* src, BYTE* dst, const FilterFrame& f, int start)
{
    std::memcpy(dst, src, static_cast<std::size_t>(f.imageSize));
    for (int r = start; r >= 0; r -= 2)
        AverageRow(Row(dst, f, r), Row(src, f, PrevRow(r)), Row(src, f, NextRow(r, f.height)), f.rowBytes);
}

void SmoothRows(const BYTE* src, BYTE* dst, const FilterFrame& f)
{
    for (int r = f.height - 1; r >= 0; --r)
        SmoothRow(Row(dst, f, r), Row(src, f, PrevRow(r)), Row(src, f, r), Row(src, f, NextRow(r, f.height)),
                  f.rowBytes);
}

} // namespace

CImgInterlaced::CImgInterlaced() = default;
CImgInterlaced::~CImgInterlaced() = default;

const BYTE* CImgInterlaced::ApplyInterlace(const BYTE* src, BYTE* dst, BITMAPINFOHEADER* bih, int mode)
{
    FilterFrame frame;
    if (!src || !dst || !GetFilterFrame(bih, &frame))
        return nullptr;
    const bool rgb = frame.layout == FrameLayout::Rgb24;
    switch (mode) {
    case 1:
    case 2:
        bih->biSizeImage = static_cast<DWORD>(frame.imageSize);
        // RGB24 rows are stored bottom-up and YUY2 rows top-down; the start row makes both rebuild
        // the same picture rows for an even height.
        RebuildAlternateRows(src, dst, frame, (mode == 1) == rgb ? frame.height - 1 : frame.height - 2);
        return dst;
    case 3:
        SmoothRows(src, dst, frame);
        return dst;
    default:
        return src;
    }
}
