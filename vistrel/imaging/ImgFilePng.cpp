#include "ImgFilePng.h"

#include "Dib.h"
#include "MemBuff.h"
#include "PackedDib.h"
#include "PixelShape.h"
#include "WideFile.h"

#include <cstdlib>
#include <cstring>

#include <png.h>
#include <zlib.h>

namespace
{

[[noreturn]] void ErrorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void DiscardWarning(png_structp, png_const_charp) {}

// Row pointers of a bottom-up RGB24 block in the picture's top-down order.
bool PointRowsTopDown(CMemBuffBase<png_bytep>& rows, BYTE* bits, int width, int height)
{
    if (!rows.Resize(height))
        return false;
    const int stride = Rgb24Stride(width);
    for (int y = 0; y < height; ++y)
        rows.m_pBuff[y] = bits + static_cast<std::size_t>(height - 1 - y) * stride;
    return true;
}

} // namespace

BYTE* CImgFilePng::Read(const wchar_t* path, BYTE* block)
{
    FILE* file = OpenWideFile(path, "rb");
    if (!file) {
        std::free(block);
        return nullptr;
    }
    CMemBuffBase<png_bytep> rows;
    BYTE* volatile dib = block;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, DiscardWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::fclose(file);
        std::free(dib);
        return nullptr;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    const std::size_t bytes = width <= INT32_MAX && height <= INT32_MAX
                                  ? PackedDibRgb24Bytes(static_cast<int>(width), static_cast<int>(height))
                                  : 0;
    if (depth != 8 || colorType != PNG_COLOR_TYPE_RGB || bytes == 0)
        png_longjmp(png, 1);
    dib = PreparePackedDib(dib, static_cast<int>(width), static_cast<int>(height), bytes);
    if (!dib ||
        !PointRowsTopDown(rows, PackedDibBits(dib), static_cast<int>(width), static_cast<int>(height)))
        png_longjmp(png, 1);
    std::memset(PackedDibBits(dib), 0, bytes);
    png_set_bgr(png);
    png_read_image(png, rows.m_pBuff);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return dib;
}

BOOL CImgFilePng::Write(const BYTE* bits, const BITMAPINFOHEADER& header, const wchar_t* path)
{
    const int width = header.biWidth;
    const int height = header.biHeight;
    CMemBuffBase<png_bytep> rows;
    if (!bits || PackedDibRgb24Bytes(width, height) == 0 ||
        !PointRowsTopDown(rows, const_cast<BYTE*>(bits), width, height))
        return FALSE;
    FILE* file = OpenWideFile(path, "wb");
    if (!file)
        return FALSE;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, DiscardWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    png_init_io(png, file);
    // Run-length matching on the filtered rows: on video pictures, whose filtered rows are mostly
    // noise without long repeats, it writes files no bigger than the default string search does in a
    // fifth of the time.
    png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    PixelShape aspect;
    if (GetPixelShape(header, aspect))
        // Unit 0: the pixel's width : height, in the order PNG readers take it.
        png_set_pHYs(png, info, static_cast<png_uint_32>(aspect.num), static_cast<png_uint_32>(aspect.den),
                     PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    // The bits are blue-green-red; the library swaps to red-green-blue on its own row copy.
    png_set_bgr(png);
    png_write_image(png, rows.m_pBuff);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (!CloseWrittenFile(file)) {
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    return TRUE;
}
