#include "JpegYuvFromDib.h"

#include <cstddef>

// With GCC on x86-64 the conversion is built twice, the AVX2 build taken where the processor has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define INLINED inline __attribute__((always_inline))
#else
#define VECTOR_CLONES
#define INLINED inline
#endif

namespace
{

// The JFIF coefficients in 16-bit fixed point.
constexpr std::int32_t kYr = 19595, kYg = 38470, kYb = 7471;
constexpr std::int32_t kCbR = -11059, kCbG = -21709, kCbB = 32768;
constexpr std::int32_t kCrR = 32768, kCrG = -27439, kCrB = -5329;

// shift = 16 + log2 of the pixels summed; rounding just under a half keeps 255.5 at 255.
inline std::uint8_t Chroma(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t cr, std::int32_t cg,
                           std::int32_t cb, int shift)
{
    return static_cast<std::uint8_t>((cr * r + cg * g + cb * b + (128 << shift) + (1 << (shift - 1)) - 1) >>
                                     shift);
}

template <int Bpp>
INLINED void LumaRow(const std::uint8_t* __restrict src, int width, std::uint8_t* __restrict y)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = src + x * Bpp;
        y[x] = static_cast<std::uint8_t>((kYr * p[2] + kYg * p[1] + kYb * p[0] + 32768) >> 16);
    }
}

// One chroma row from source rows a and b (the same row when there is no second one), the
// samples of each block summed over Cols columns.
template <int Bpp, int Cols>
INLINED void ChromaRow(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, int width,
                       int shift, std::uint8_t* __restrict cbRow, std::uint8_t* __restrict crRow)
{
    const auto block = [&](int i, auto column) {
        std::int32_t r = 0, g = 0, bl = 0;
        for (int c = 0; c < Cols; ++c) {
            const int x = column(i * Cols + c) * Bpp;
            bl += a[x] + b[x];
            g += a[x + 1] + b[x + 1];
            r += a[x + 2] + b[x + 2];
        }
        cbRow[i] = Chroma(r, g, bl, kCbR, kCbG, kCbB, shift);
        crRow[i] = Chroma(r, g, bl, kCrR, kCrG, kCrB, shift);
    };
    const int whole = width / Cols;
    for (int i = 0; i < whole; ++i)
        block(i, [](int x) { return x; });
    // A block cut by the right edge repeats the last column.
    if (whole * Cols < width)
        block(whole, [width](int x) { return x < width ? x : width - 1; });
}

template <int Bpp>
INLINED void Convert(const std::uint8_t* rows, std::ptrdiff_t rowStep, int width, int height,
                     ChromaSampling sampling, const JpegYuvPlanes& out)
{
    const auto row = [&](int y) { return rows + rowStep * y; };
    const auto luma = [&](int y) {
        LumaRow<Bpp>(row(y), width, out.data[0] + static_cast<std::ptrdiff_t>(out.pitch[0]) * y);
    };
    // Each chroma row right after the luma of its source rows, while they are in the cache.
    const int chromaRows = sampling == ChromaSampling::k420 ? (height + 1) / 2 : height;
    for (int cy = 0; cy < chromaRows; ++cy) {
        std::uint8_t* cb = out.data[1] + static_cast<std::ptrdiff_t>(out.pitch[1]) * cy;
        std::uint8_t* cr = out.data[2] + static_cast<std::ptrdiff_t>(out.pitch[2]) * cy;
        if (sampling == ChromaSampling::k420) {
            const int top = cy * 2;
            const int bottom = top + 1 < height ? top + 1 : top;
            luma(top);
            if (bottom != top)
                luma(bottom);
            ChromaRow<Bpp, 2>(row(top), row(bottom), width, 16 + 2, cb, cr);
        } else {
            luma(cy);
            if (sampling == ChromaSampling::k422)
                ChromaRow<Bpp, 2>(row(cy), row(cy), width, 16 + 2, cb, cr);
            else
                ChromaRow<Bpp, 1>(row(cy), row(cy), width, 16 + 1, cb, cr);
        }
    }
}

} // namespace

VECTOR_CLONES void JpegYuvFromDib(const std::uint8_t* rows, std::ptrdiff_t rowStep, int bytesPerPixel,
                                  int width, int height, ChromaSampling sampling, const JpegYuvPlanes& out)
{
    if (bytesPerPixel == 4)
        Convert<4>(rows, rowStep, width, height, sampling, out);
    else
        Convert<3>(rows, rowStep, width, height, sampling, out);
}
