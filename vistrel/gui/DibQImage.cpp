#include "DibQImage.h"

#include <cstring>

QImage ImageOfDib(const BYTE* bits, const BITMAPINFOHEADER& header)
{
    const int width = header.biWidth;
    const int height = header.biHeight;
    if (!bits || width <= 0 || height <= 0 || header.biBitCount != 24 || header.biCompression != BI_RGB)
        return {};
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bits + static_cast<std::size_t>(height - 1 - y) * stride,
                    static_cast<std::size_t>(width) * 3);
    return image;
}

QImage ImageOfPackedDib(const BYTE* block, std::size_t bytes)
{
    if (!block || bytes < sizeof(BITMAPINFOHEADER))
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    if (header.biWidth <= 0 || header.biHeight <= 0)
        return {};
    const std::size_t stride =
        (static_cast<std::size_t>(header.biWidth) * 3 + 3) & ~static_cast<std::size_t>(3);
    if (bytes - sizeof header < stride * static_cast<std::size_t>(header.biHeight))
        return {};
    return ImageOfDib(block + sizeof header, header);
}
