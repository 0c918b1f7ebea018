#include "ImgFileTiff.h"

#include "Dib.h"
#include "MemBuff.h"
#include "PackedDib.h"
#include "PixelShape.h"
#include "WideFile.h"

#include <cstdlib>
#include <cstring>

#include <tiffio.h>

namespace
{

int DiscardMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

TIFF* OpenSilently(const wchar_t* path, const char* mode)
{
    const std::string narrow = NarrowPath(path);
    if (narrow.empty())
        return nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, DiscardMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, DiscardMessage, nullptr);
    TIFF* tif = TIFFOpenExt(narrow.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

BYTE* Fail(TIFF* tif, BYTE* block)
{
    TIFFClose(tif);
    std::free(block);
    return nullptr;
}

BYTE* Read48(TIFF* tif, int width, int height, BYTE* block)
{
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 6;
    const std::size_t bytes = PackedDibBitsBytes(width, height, rowBytes);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (bytes == 0 || scanline <= 0 || static_cast<std::size_t>(scanline) > rowBytes)
        return Fail(tif, block);
    CMemBuffBase<BYTE> line(static_cast<int>(scanline));
    block = PreparePackedDib(block, width, height, bytes);
    if (!block || !line.m_pBuff)
        return Fail(tif, block);
    BITMAPINFOHEADER header = MakeDibHeader(width, height);
    header.biBitCount = 48;
    std::memcpy(block, &header, sizeof header);
    BYTE* bits = PackedDibBits(block);
    std::memset(bits, 0xFF, bytes);
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif, line.m_pBuff, static_cast<uint32_t>(y), 0) < 0)
            return Fail(tif, block);
        std::memcpy(bits + static_cast<std::size_t>(y) * rowBytes, line.m_pBuff,
                    static_cast<std::size_t>(scanline));
    }
    TIFFClose(tif);
    return block;
}

// The library renders any layout it knows into 32-bit values whose first row is the bottom row.
BYTE* ReadRgba(TIFF* tif, int width, int height, BYTE* block)
{
    const std::size_t bytes = PackedDibRgb24Bytes(width, height);
    const std::size_t rasterBytes = PackedDibBitsBytes(width, height, static_cast<std::size_t>(width) * 4);
    if (bytes == 0 || rasterBytes == 0)
        return Fail(tif, block);
    const int stride = Rgb24Stride(width);
    CMemBuffBase<unsigned int> raster(static_cast<int>(rasterBytes / 4));
    if (!raster.m_pBuff || !TIFFReadRGBAImage(tif, static_cast<uint32_t>(width),
                                              static_cast<uint32_t>(height), raster.m_pBuff, 0))
        return Fail(tif, block);
    block = PreparePackedDib(block, width, height, bytes);
    if (!block)
        return Fail(tif, nullptr);
    BYTE* bits = PackedDibBits(block);
    for (int y = 0; y < height; ++y) {
        const unsigned int* in = raster.m_pBuff + static_cast<std::size_t>(y) * width;
        BYTE* out = bits + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            out[3 * x] = static_cast<BYTE>(TIFFGetB(in[x]));
            out[3 * x + 1] = static_cast<BYTE>(TIFFGetG(in[x]));
            out[3 * x + 2] = static_cast<BYTE>(TIFFGetR(in[x]));
        }
        std::memset(out + 3 * width, 0, stride - 3 * width);
    }
    TIFFClose(tif);
    return block;
}

} // namespace

BYTE* CImgFileTiff::Read(const wchar_t* path, BYTE* block)
{
    TIFF* tif = OpenSilently(path, "r");
    if (!tif) {
        std::free(block);
        return nullptr;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 0;
    uint16_t samplesPerPixel = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) ||
        !TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel) || width > INT32_MAX ||
        height > INT32_MAX)
        return Fail(tif, block);
    if (bitsPerSample == 16 && samplesPerPixel == 3)
        return Read48(tif, static_cast<int>(width), static_cast<int>(height), block);
    return ReadRgba(tif, static_cast<int>(width), static_cast<int>(height), block);
}

BOOL CImgFileTiff::Write(const BYTE* bits, const BITMAPINFOHEADER& header, const wchar_t* path)
{
    const int width = header.biWidth;
    const int height = header.biHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(width > 0 ? width : 0) * 3;
    const std::size_t bytes = PackedDibBitsBytes(width, height, rowBytes);
    if (!bits || bytes == 0 || PackedDibRgb24Bytes(width, height) == 0)
        return FALSE;
    CMemBuffBase<BYTE> rgb(static_cast<int>(bytes));
    if (!rgb.m_pBuff)
        return FALSE;
    const int stride = Rgb24Stride(width);
    for (int y = 0; y < height; ++y) {
        const BYTE* in = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        BYTE* out = rgb.m_pBuff + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }

    TIFF* tif = OpenSilently(path, "w");
    if (!tif)
        return FALSE;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    PixelShape aspect;
    if (GetPixelShape(header, aspect)) {
        // Pixels per unit across and down: a wide pixel has fewer across.
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(aspect.den));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(aspect.num));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    }
    const bool written =
        TIFFWriteRawStrip(tif, 0, rgb.m_pBuff, static_cast<tmsize_t>(bytes)) == static_cast<tmsize_t>(bytes);
    // The directory is written on flush; a failure there must not pass as success.
    const bool flushed = written && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!flushed) {
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    return TRUE;
}
