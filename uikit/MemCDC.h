// CMemCDC: an off-screen drawing surface. It owns an image used as its bitmap, either 1-bit
// (CreateMono) or in the screen's colours (CreateCompatible), and a painter on it while it exists.
// MaskTo and MaskFrom are stretch copies with the AND raster operation between this surface and
// another. DeleteBitmap ends painting and releases the image. UI thread only.
#pragma once

#include "wintypes.h"

#include <QImage>
#include <QPainter>
#include <memory>

class CMemCDC
{
  public:
    CMemCDC() = default;
    virtual ~CMemCDC();
    CMemCDC(const CMemCDC&) = delete;
    CMemCDC& operator=(const CMemCDC&) = delete;

    virtual BOOL CreateMono(int width, int height);
    // Copies this surface's source rectangle into the destination rectangle of the painter, ANDed
    // with what is there.
    virtual void MaskTo(QPainter& destination, const QRect& to, const QRect& from) const;
    // Copies a rectangle of another image into this surface, ANDed with what is here.
    virtual void MaskFrom(const QImage& source, const QRect& to, const QRect& from);
    virtual BOOL CreateCompatible(int width, int height);
    virtual void DeleteBitmap();

    // The painter on the surface; null before a Create.
    QPainter* Painter() { return m_painter.get(); }
    // The pixels drawn so far (the painter is flushed first).
    QImage Image();

  private:
    BOOL Create(int width, int height, QImage::Format format);

    QImage m_bitmap;
    std::unique_ptr<QPainter> m_painter;
};
