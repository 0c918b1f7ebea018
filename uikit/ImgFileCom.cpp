#include "ImgFileCom.h"

#include "Dib.h"
#include "PackedDib.h"

#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

BYTE* CImgFileCom::Read(const wchar_t* path, BYTE* block)
{
    const std::unique_ptr<GlobalBlock> data = ReadFileToGlobalBlock(path);
    if (!data) {
        std::free(block);
        return nullptr;
    }
    return LoadFromGlobal(*data, block);
}

BYTE* CImgFileCom::LoadFromGlobal(const GlobalBlock& data, BYTE* block)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.m_pBuff), data.GetCount());
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QImage image = reader.read().convertToFormat(QImage::Format_BGR888);
    const int width = image.width();
    const int height = image.height();
    const std::size_t bitsBytes = image.isNull() ? 0 : PackedDibRgb24Bytes(width, height);
    const int stride = bitsBytes != 0 ? Rgb24Stride(width) : 0;
    block = PreparePackedDib(block, width, height, bitsBytes);
    if (!block)
        return nullptr;
    BYTE* bits = PackedDibBits(block);
    for (int y = 0; y < height; ++y) {
        BYTE* out = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        std::memcpy(out, image.constScanLine(y), static_cast<std::size_t>(width) * 3);
        std::memset(out + 3 * width, 0, stride - 3 * width);
    }
    return block;
}
