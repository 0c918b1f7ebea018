#include "ImgResize.h"

#include "FilterFrame.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

BOOL ClipInside(const ClipRect& clip, const FilterFrame& f)
{
    return clip.left >= 0 && clip.top >= 0 && clip.right <= f.width && clip.bottom <= f.height &&
           clip.right > clip.left && clip.bottom > clip.top;
}

// Describes a destination of n x m in the given layout; FALSE when no such frame can exist.
BOOL GetDestFrame(const BITMAPINFOHEADER* dstHeader, DWORD compression, FilterFrame* frame)
{
    if (!dstHeader)
        return FALSE;
    BITMAPINFOHEADER bih = MakeDibHeader(0, 0);
    bih.biWidth = dstHeader->biWidth;
    bih.biHeight = dstHeader->biHeight;
    bih.biCompression = compression;
    return GetFilterFrame(&bih, frame);
}

// Positions are computed in double precision and truncated, as the 8.8 fixed point needs them.
int FixedPosition(int origin, int index, double scale)
{
    return static_cast<int>((origin + index / scale) * 256.0);
}

const BYTE* RowAt(const BYTE* bits, int stride, int row)
{
    return bits + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
}

// line[j] = wy x row1[j] + (256 - wy) x row0[j] for j in [first, last). The sum is at most
// 256 x 255, so eight lanes of 16-bit arithmetic give it exactly.
void BlendRows(unsigned int* line, const BYTE* row0, const BYTE* row1, int wy, int first, int last)
{
    const unsigned int w1 = static_cast<unsigned int>(wy);
    const unsigned int w0 = 256u - w1;
    int j = first;
#if defined(__SSE2__)
    const __m128i weight0 = _mm_set1_epi16(static_cast<short>(w0));
    const __m128i weight1 = _mm_set1_epi16(static_cast<short>(w1));
    const __m128i zero = _mm_setzero_si128();
    for (; j + 8 <= last; j += 8) {
        const __m128i a =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + j)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + j)), zero);
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, weight0), _mm_mullo_epi16(b, weight1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + j), _mm_unpacklo_epi16(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + j + 4), _mm_unpackhi_epi16(v, zero));
    }
#endif
    for (; j < last; ++j)
        line[j] = w1 * row1[j] + w0 * row0[j];
}

BYTE Blend16(unsigned int a, unsigned int b, int wx)
{
    return static_cast<BYTE>(((256u - wx) * a + static_cast<unsigned int>(wx) * b + 32768u) >> 16);
}

// One destination row from line: ((256 - wx) x left + wx x right + 32768) >> 16 per channel.
// The first vectorPixels pixels go four lanes at a time in single precision, which is exact here:
// line values are at most 256 x 255, so every product and sum stays below 2^24, and the scaling by
// 2^-16 followed by truncation is the shift.
void ScaleLineRgb24(BYTE* row, const unsigned int* line, const CImgResizeTap* taps, int n, int vectorPixels)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128 half = _mm_set1_ps(32768.0f);
    const __m128 scale = _mm_set1_ps(1.0f / 65536.0f);
    for (; x < vectorPixels; ++x) {
        const CImgResizeTap& tap = taps[x];
        const unsigned int* p = line + 3 * tap.x0;
        const __m128 a = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m128 b = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)));
        const __m128 left = _mm_mul_ps(a, _mm_set1_ps(tap.wLeft));
        const __m128 right = _mm_mul_ps(b, _mm_set1_ps(tap.wRight));
        const __m128i v = _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_add_ps(left, right), half), scale));
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), v));
        std::memcpy(row + 3 * x, &bytes, 4); // the fourth byte is the next pixel's, written after
    }
#else
    (void)vectorPixels;
#endif
    for (; x < n; ++x) {
        // All loads before the byte stores, which may alias anything.
        const CImgResizeTap tap = taps[x];
        const unsigned int* p = line + 3 * tap.x0;
        const BYTE b = Blend16(p[0], p[3], tap.wx);
        const BYTE g = Blend16(p[1], p[4], tap.wx);
        const BYTE r = Blend16(p[2], p[5], tap.wx);
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
    }
}

} // namespace

CImgResize::CImgResize() = default;
CImgResize::~CImgResize() = default;

void CImgResize::SetClipRect(const ClipRect& clip)
{
    m_clip = clip;
}

BYTE* CImgResize::ApplyResize(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                              const BITMAPINFOHEADER* dstHeader)
{
    if (!srcHeader)
        return nullptr;
    switch (GetFrameLayout(*srcHeader)) {
    case FrameLayout::Rgb24:
        return ResizeRgb24(src, dst, srcHeader, dstHeader);
    case FrameLayout::Yuy2:
        return ResizeYuy2(src, dst, srcHeader, dstHeader);
    case FrameLayout::Unsupported:
        break;
    }
    return nullptr;
}

BYTE* CImgResize::ApplyResize(const BYTE* src, BYTE* dst, std::size_t dstBytes,
                              const BITMAPINFOHEADER* srcHeader, const BITMAPINFOHEADER* dstHeader)
{
    FilterFrame out;
    if (!srcHeader || !GetDestFrame(dstHeader, srcHeader->biCompression, &out) ||
        static_cast<std::size_t>(out.imageSize) > dstBytes)
        return nullptr;
    return ApplyResize(src, dst, srcHeader, dstHeader);
}

BYTE* CImgResize::ResizeToGlobal(BYTE* block, const BYTE* src, BITMAPINFOHEADER* srcHeader,
                                 const BITMAPINFOHEADER* dstHeader)
{
    FilterFrame in, out;
    if (!GetFilterFrame(srcHeader, &in) || in.layout != FrameLayout::Rgb24 ||
        !GetDestFrame(dstHeader, BI_RGB, &out))
        return nullptr;
    srcHeader->biSizeImage = static_cast<DWORD>(in.imageSize);
    BYTE* mem = block;
    if (!mem) {
        // Zeroed, so that row padding never carries stale heap bytes onto the clipboard.
        mem = static_cast<BYTE*>(
            std::calloc(1, sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(out.imageSize)));
        if (!mem)
            return nullptr;
    }
    if (!ResizeRgb24(src, mem + sizeof(BITMAPINFOHEADER), srcHeader, dstHeader)) {
        if (mem != block)
            std::free(mem);
        return nullptr;
    }
    std::memcpy(mem, dstHeader, sizeof(BITMAPINFOHEADER));
    return mem;
}

const CImgResize::Tap* CImgResize::MakeTaps(int n, int left, double sx)
{
    Tap* taps = m_taps.GetBuffer(n);
    if (!taps)
        return nullptr;
    for (int x = 0; x < n; ++x) {
        const int fx = FixedPosition(left, x, sx);
        taps[x] = Tap{fx >> 8, fx & 255, static_cast<float>(256 - (fx & 255)), static_cast<float>(fx & 255)};
    }
    return taps;
}

BYTE* CImgResize::ResizeRgb24(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                              const BITMAPINFOHEADER* dstHeader)
{
    FilterFrame in, out;
    if (!src || !dst || !GetFilterFrame(srcHeader, &in) || in.layout != FrameLayout::Rgb24 ||
        !GetDestFrame(dstHeader, BI_RGB, &out) || !ClipInside(m_clip, in))
        return nullptr;
    const int W = in.width, H = in.height, n = out.width, m = out.height;
    const int left = m_clip.left, top = m_clip.top, bottom = m_clip.bottom;
    const int cw = m_clip.right - left, ch = bottom - top;
    // Both ends of the clip map onto both ends of the destination.
    const double sx = n > 1 && cw > 1 ? static_cast<double>(n - 1) / (cw - 1) : static_cast<double>(n) / cw;
    const double sy = m > 1 && ch > 1 ? static_cast<double>(m - 1) / (ch - 1) : static_cast<double>(m) / ch;

    if (sx == 1.0 && sy == 1.0) {
        for (int j = 0; j < m; ++j)
            std::memcpy(dst + static_cast<std::size_t>(j) * out.stride,
                        RowAt(src, in.stride, H - bottom + j) + left * 3, static_cast<std::size_t>(n) * 3);
        return dst;
    }

    unsigned int* line = m_line.Resize((W + 1) * 3);
    const Tap* taps = line ? MakeTaps(n, left, sx) : nullptr;
    if (!taps)
        return nullptr;
    // Positions grow with the index, so the first and last ones bound every read.
    const int lastY0 = FixedPosition(H - bottom, m - 1, sy) >> 8;
    if (taps[n - 1].x0 > W - 1 || lastY0 > H - 1)
        return nullptr;
    // Only the source columns that some destination pixel reads are interpolated.
    const int firstByte = taps[0].x0 * 3;
    const int endPixel = taps[n - 1].x0 + 1; // may be W: the repeated last pixel
    const int endByte = (endPixel < W ? endPixel + 1 : W) * 3;
    // Leading pixels whose four-lane loads read only interpolated entries of line (the fourth lane
    // reaches pixel x0 + 2) and whose four-byte store is followed by another pixel's store.
    int vectorPixels = 0;
    while (vectorPixels < n - 1 && taps[vectorPixels].x0 + 2 <= endPixel)
        ++vectorPixels;

    int blendedFy = -1;
    for (int i = 0; i < m; ++i) {
        const int fy = FixedPosition(H - bottom, i, sy);
        if (fy != blendedFy) {
            const int y0 = fy >> 8;
            const int y1 = y0 + 1 < H - top - 1 ? y0 + 1 : H - top - 1;
            BlendRows(line, RowAt(src, in.stride, y0), RowAt(src, in.stride, y1), fy & 255, firstByte,
                      endByte);
            if (endPixel == W)
                std::memcpy(line + 3 * W, line + 3 * (W - 1), 3 * sizeof(unsigned int));
            blendedFy = fy;
        }
        ScaleLineRgb24(dst + static_cast<std::size_t>(i) * out.stride, line, taps, n, vectorPixels);
    }
    return dst;
}

BYTE* CImgResize::ResizeYuy2(const BYTE* src, BYTE* dst, const BITMAPINFOHEADER* srcHeader,
                             const BITMAPINFOHEADER* dstHeader)
{
    FilterFrame in, out;
    if (!src || !dst || !GetFilterFrame(srcHeader, &in) || in.layout != FrameLayout::Yuy2 ||
        !GetDestFrame(dstHeader, BI_YUY2, &out) || !ClipInside(m_clip, in))
        return nullptr;
    const int W = in.width, H = in.height, n = out.width, m = out.height;
    const int left = m_clip.left, top = m_clip.top, bottom = m_clip.bottom;
    const int cw = m_clip.right - left, ch = bottom - top;
    const double sx = static_cast<double>(n) / cw;
    const double sy = static_cast<double>(m) / ch;

    if (sx == 1.0 && sy == 1.0) {
        for (int j = 0; j < m; ++j)
            std::memcpy(dst + static_cast<std::size_t>(j) * out.stride,
                        RowAt(src, in.stride, j + top) + left * 2, static_cast<std::size_t>(n) * 2);
        return dst;
    }

    unsigned int* line = m_line.Resize(W + 1);
    const Tap* taps = line ? MakeTaps(n, left, sx) : nullptr;
    if (!taps)
        return nullptr;
    const int lastY0 = FixedPosition(top, m - 1, sy) >> 8;
    if (taps[n - 1].x0 > W - 1 || lastY0 > H - 1)
        return nullptr;
    const int firstPixel = taps[0].x0;
    const int endPixel = taps[n - 1].x0 + 1;
    const int endBlend = endPixel < W ? endPixel + 1 : W;

    for (int i = 0; i < m; ++i) {
        const int fy = FixedPosition(top, i, sy);
        const int y0 = fy >> 8;
        const int y1 = y0 + 1 < bottom - 1 ? y0 + 1 : bottom - 1;
        const unsigned int wy = static_cast<unsigned int>(fy & 255);
        const BYTE* row0 = RowAt(src, in.stride, y0);
        const BYTE* row1 = RowAt(src, in.stride, y1);
        for (int k = firstPixel; k < endBlend; ++k)
            line[k] = wy * row1[2 * k] + (256u - wy) * row0[2 * k];
        if (endPixel == W)
            line[W] = line[W - 1];

        BYTE* row = dst + static_cast<std::size_t>(i) * out.stride;
        for (int x = 0; x < n; ++x) {
            const int x0 = taps[x].x0;
            row[2 * x] = Blend16(line[x0], line[x0 + 1], taps[x].wx);
            if ((x & 1) == 0) {
                // Chroma follows the rows only: the pixel pair holding x0 gives U and V.
                const int u = 4 * (x0 >> 1) + 1;
                row[2 * x + 1] = static_cast<BYTE>((wy * row1[u] + (256u - wy) * row0[u] + 128u) >> 8);
                row[2 * x + 3] =
                    static_cast<BYTE>((wy * row1[u + 2] + (256u - wy) * row0[u + 2] + 128u) >> 8);
            }
        }
    }
    return dst;
}
