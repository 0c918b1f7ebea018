// CDib: a 24-bit bitmap (the role of a DIB section) held in a QImage of format BGR888, with loaders
// and a BMP saver. The image's rows are top-down in memory with a 4-byte stride, like a DIB's rows
// read from the bottom. Resources are Qt resources: ":/<type name>/<id>" for LoadFromResource and
// ":/BITMAP/<id>" for LoadBitmapResource. One thread at a time (the one that draws with it).
#pragma once

#include "GlobalBlock.h"

#include <QImage>

// Description of the attached bitmap; all zero when nothing is attached. bmBits points at the
// image's first (top) row.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

class CDib
{
  public:
    virtual ~CDib() = default;
    // FALSE when the resource is missing; otherwise TRUE whatever the decoding gave.
    virtual BOOL LoadFromResource(int id, const wchar_t* typeName);
    // FALSE when the file cannot be opened or read; otherwise TRUE whatever the decoding gave.
    virtual BOOL LoadFromFile(const wchar_t* path);
    // A BMP file at its own size.
    virtual BOOL LoadBitmapFile(const wchar_t* path);
    virtual BOOL LoadBitmapResource(int id);
    // An empty (black) 24-bit bitmap; FALSE for sizes below 1 or when it cannot be allocated.
    virtual BOOL Create(int width, int height);
    virtual BOOL SaveBmp(const wchar_t* path);
    virtual BITMAP GetBitmap();
    // Decodes data with CImgFileCom; FALSE when decoding fails.
    virtual BOOL LoadFromMemory(const GlobalBlock& data);

    const QImage& Image() const { return m_image; }

  private:
    BOOL LoadBitmapQt(const QString& name);

    QImage m_image;
};
