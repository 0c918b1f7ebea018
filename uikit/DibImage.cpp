/*
 * Loads, creates and saves a 24-bit image held in a QImage of Format_BGR888. Resource and file
 * data go through a general decoder into a packed bottom-up bitmap, whose rows are flipped into
 * the image. The BMP loaders use Qt's reader directly. SaveBmp flips the rows back to bottom-up
 * before writing.
 */
#include "DibImage.h"

#include "Dib.h"
#include "ImgFileBmp.h"
#include "ImgFileCom.h"
#include "PackedDib.h"

#include <cstdlib>
#include <cstring>

#include <QFile>

namespace
{

// Copies bottom-up rows of stride bytes into the top-down rows of image (same stride).
void CopyRowsFlipped(QImage& image, const BYTE* bits, int stride)
{
    const int height = image.height();
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bits + static_cast<std::size_t>(height - 1 - y) * stride,
                    static_cast<std::size_t>(stride));
}

} // namespace

BOOL CDib::LoadFromResource(int id, const wchar_t* typeName)
{
    // Resources are found by Qt path, for example type name BITMAP and id 5 give ":/BITMAP/5".
    QFile resource(QStringLiteral(":/%1/%2").arg(QString::fromWCharArray(typeName)).arg(id));
    if (!resource.open(QIODevice::ReadOnly))
        return FALSE;
    const QByteArray bytes = resource.readAll();
    GlobalBlock data;
    // An empty resource leaves the block empty, and it is still passed on.
    if (!bytes.isEmpty() && data.Resize(static_cast<int>(bytes.size())))
        data.Copy(reinterpret_cast<const BYTE*>(bytes.constData()), data.GetCount());
    // The result of decoding is not checked; TRUE only means the resource opened.
    LoadFromMemory(data);
    return TRUE;
}

BOOL CDib::LoadFromFile(const wchar_t* path)
{
    const std::unique_ptr<GlobalBlock> data = ReadFileToGlobalBlock(path);
    if (!data)
        return FALSE;
    LoadFromMemory(*data);
    return TRUE;
}

BOOL CDib::LoadBitmapQt(const QString& name)
{
    QImage image(name, "BMP");
    if (image.isNull())
        return FALSE;
    // Converted to BGR888 so every image has the layout GetBitmap reports, 24 bits per pixel.
    m_image = image.convertToFormat(QImage::Format_BGR888);
    return m_image.isNull() ? FALSE : TRUE;
}

BOOL CDib::LoadBitmapFile(const wchar_t* path)
{
    return path ? LoadBitmapQt(QString::fromWCharArray(path)) : FALSE;
}

BOOL CDib::LoadBitmapResource(int id)
{
    return LoadBitmapQt(QStringLiteral(":/BITMAP/%1").arg(id));
}

BOOL CDib::Create(int width, int height)
{
    if (width < 1 || height < 1)
        return FALSE;
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull())
        return FALSE;
    // New images start with every byte zero.
    image.fill(0);
    m_image = image;
    return TRUE;
}

BOOL CDib::SaveBmp(const wchar_t* path)
{
    if (m_image.isNull())
        return FALSE;
    const int stride = static_cast<int>(m_image.bytesPerLine());
    GlobalBlock bits(stride * m_image.height());
    if (!bits.m_pBuff)
        return FALSE;
    // Image rows are top-down but the bitmap file stores them bottom-up, so the last row is
    // written first.
    for (int y = 0; y < m_image.height(); ++y)
        std::memcpy(bits.m_pBuff + static_cast<std::size_t>(m_image.height() - 1 - y) * stride,
                    m_image.constScanLine(y), static_cast<std::size_t>(stride));
    BITMAPINFOHEADER header = MakeDibHeader(m_image.width(), m_image.height());
    return CImgFileBmp().Write(bits.m_pBuff, header, path);
}

BITMAP CDib::GetBitmap()
{
    BITMAP bm{};
    if (m_image.isNull())
        return bm;
    bm.bmWidth = m_image.width();
    bm.bmHeight = m_image.height();
    bm.bmWidthBytes = static_cast<LONG>(m_image.bytesPerLine());
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 24;
    // Points into the image's own pixel buffer; it stays valid only while m_image is not changed
    // or replaced.
    bm.bmBits = m_image.bits();
    return bm;
}

BOOL CDib::LoadFromMemory(const GlobalBlock& data)
{
    BYTE* dib = CImgFileCom().LoadFromGlobal(data, nullptr);
    if (!dib)
        return FALSE;
    BITMAPINFOHEADER header;
    // The header is copied out so its fields are read without relying on the buffer's alignment.
    std::memcpy(&header, dib, sizeof header);
    // A zero or negative width or height fails Create, and nothing is copied.
    const BOOL created = Create(header.biWidth, header.biHeight);
    if (created)
        CopyRowsFlipped(m_image, PackedDibBits(dib), Rgb24Stride(header.biWidth));
    // The decoded block is released here with free, whether or not the image was created.
    std::free(dib);
    return created;
}
