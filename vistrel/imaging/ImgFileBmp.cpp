#include "ImgFileBmp.h"

#include "Dib.h"
#include "MemBuff.h"
#include "PackedDib.h"
#include "PixelShape.h"
#include "WideFile.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr WORD kBmpType = 0x4D42; // "BM"
constexpr DWORD kBitsOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

BYTE* Fail(FILE* file, BYTE* block)
{
    if (file)
        std::fclose(file);
    std::free(block);
    return nullptr;
}

// True when [offset, offset + bytes) lies inside a file of fileSize bytes.
bool FitsInFile(long long offset, std::size_t bytes, long long fileSize)
{
    return offset >= 0 && offset <= fileSize && static_cast<long long>(bytes) <= fileSize - offset;
}

BYTE* Read24(FILE* file, const BITMAPFILEHEADER& bfh, int width, int height, long long fileSize, BYTE* block)
{
    const std::size_t bytes = PackedDibRgb24Bytes(width, height);
    if (bytes == 0 || !FitsInFile(bfh.bfOffBits, bytes, fileSize))
        return Fail(file, block);
    if (std::fseek(file, bfh.bfOffBits, SEEK_SET) != 0 ||
        std::ftell(file) != static_cast<long>(bfh.bfOffBits))
        return Fail(file, block);
    block = PreparePackedDib(block, width, height, bytes);
    if (!block || std::fread(PackedDibBits(block), 1, bytes, file) != bytes)
        return Fail(file, block);
    std::fclose(file);
    return block;
}

// Palette rows become RGB24 rows in file order, so the result is bottom-up like the file. The
// palette follows the info header and holds biClrUsed entries (256 when 0); rows start at bfOffBits.
BYTE* Read8(FILE* file, const BITMAPFILEHEADER& bfh, const BITMAPINFOHEADER& bih, long long fileSize,
            BYTE* block)
{
    const int width = bih.biWidth;
    const int height = bih.biHeight;
    const DWORD entries = bih.biClrUsed ? bih.biClrUsed : 256;
    const std::size_t bytes = PackedDibRgb24Bytes(width, height);
    const int srcStride = bytes != 0 ? (width + 3) & ~3 : 0;
    const std::size_t srcBytes = PackedDibBitsBytes(width, height, srcStride);
    const long long paletteOffset = sizeof(BITMAPFILEHEADER) + static_cast<long long>(bih.biSize);
    if (entries > 256 || bytes == 0 || srcBytes == 0 ||
        !FitsInFile(paletteOffset, entries * sizeof(RGBQUAD), fileSize) ||
        !FitsInFile(bfh.bfOffBits, srcBytes, fileSize))
        return Fail(file, block);

    CMemBuffBase<RGBQUAD> palette(256);
    CMemBuffBase<BYTE> row(srcStride);
    if (!palette.m_pBuff || !row.m_pBuff || !palette.Fill(0) ||
        std::fseek(file, paletteOffset, SEEK_SET) != 0 ||
        std::fread(palette.m_pBuff, sizeof(RGBQUAD), entries, file) != entries ||
        std::fseek(file, bfh.bfOffBits, SEEK_SET) != 0)
        return Fail(file, block);

    block = PreparePackedDib(block, width, height, bytes);
    if (!block)
        return Fail(file, nullptr);
    const int stride = Rgb24Stride(width);
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.m_pBuff, 1, srcStride, file) != static_cast<std::size_t>(srcStride))
            return Fail(file, block);
        BYTE* out = PackedDibBits(block) + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const RGBQUAD& c = palette.m_pBuff[row.m_pBuff[x]];
            out[3 * x] = c.rgbBlue;
            out[3 * x + 1] = c.rgbGreen;
            out[3 * x + 2] = c.rgbRed;
        }
        std::memset(out + 3 * width, 0, stride - 3 * width);
    }
    std::fclose(file);
    return block;
}

} // namespace

BYTE* CImgFileBmp::Read(const wchar_t* path, BYTE* block)
{
    FILE* file = OpenWideFile(path, "rb");
    if (!file)
        return Fail(nullptr, block);
    BITMAPFILEHEADER bfh;
    BITMAPINFOHEADER bih;
    if (std::fread(&bfh, sizeof bfh, 1, file) != 1 || std::fread(&bih, sizeof bih, 1, file) != 1)
        return Fail(file, block);
    const long long fileSize = OpenFileSize(file);
    if (bih.biPlanes != 1 || bih.biCompression != BI_RGB || bih.biSize < sizeof(BITMAPINFOHEADER))
        return Fail(file, block);
    if (bih.biBitCount == 24)
        return Read24(file, bfh, bih.biWidth, bih.biHeight, fileSize, block);
    if (bih.biBitCount == 8)
        return Read8(file, bfh, bih, fileSize, block);
    return Fail(file, block);
}

BOOL CImgFileBmp::Write(const BYTE* bits, BITMAPINFOHEADER& header, const wchar_t* path)
{
    if (!bits || PackedDibRgb24Bytes(header.biWidth, header.biHeight) == 0)
        return FALSE;
    header = DibHeaderKeepingShape(header);
    FILE* file = OpenWideFile(path, "wb");
    if (!file)
        return FALSE;
    BITMAPFILEHEADER bfh{};
    bfh.bfType = kBmpType;
    bfh.bfSize = header.biSizeImage + kBitsOffset;
    bfh.bfOffBits = kBitsOffset;
    const bool written = std::fwrite(&bfh, sizeof bfh, 1, file) == 1 &&
                         std::fwrite(&header, sizeof header, 1, file) == 1 &&
                         std::fwrite(bits, 1, header.biSizeImage, file) == header.biSizeImage;
    const BOOL closed = CloseWrittenFile(file);
    if (!written || !closed) {
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    return TRUE;
}
