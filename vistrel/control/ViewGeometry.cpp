// The output geometry when the decoded picture changes size in the middle of a source (a list of
// files of different sizes, or a stream whose sequence header changes).
#include "VistrelView.h"

#include "Dib.h"
#include "VistrelDoc.h"

namespace
{

// One side of the clip, moved from a picture side of `from` pixels to one of `to` pixels.
int ScaleSide(int value, int from, int to)
{
    return static_cast<int>((static_cast<long long>(value) * to + from / 2) / from);
}

// The clip covers the same part of a picture of the new size, at least one pixel wide and high.
ClipRect ScaleClip(const ClipRect& clip, const PictureSize& from, const PictureSize& to)
{
    ClipRect c{ScaleSide(clip.left, from.width, to.width), ScaleSide(clip.top, from.height, to.height),
               ScaleSide(clip.right, from.width, to.width), ScaleSide(clip.bottom, from.height, to.height)};
    c.right = c.right > to.width ? to.width : c.right;
    c.bottom = c.bottom > to.height ? to.height : c.bottom;
    c.left = c.left > c.right - 1 ? c.right - 1 : c.left;
    c.top = c.top > c.bottom - 1 ? c.bottom - 1 : c.top;
    c.left = c.left < 0 ? 0 : c.left;
    c.top = c.top < 0 ? 0 : c.top;
    c.right = c.right < c.left + 1 ? c.left + 1 : c.right;
    c.bottom = c.bottom < c.top + 1 ? c.top + 1 : c.bottom;
    return c;
}

} // namespace

void CVistrelView::FollowPictureSize(const BITMAPINFOHEADER& picture)
{
    const PictureSize size{picture.biWidth, picture.biHeight};
    const PictureSize last = m_lastPicture;
    m_lastPicture = size;
    if (!m_doc.IsSourceOpen() || last.width <= 0 || last.height <= 0 || size.width <= 0 || size.height <= 0 ||
        (size.width == last.width && size.height == last.height))
        return;
    const bool wasIdentity = m_bihOut.biWidth == last.width && m_bihOut.biHeight == last.height &&
                             m_rcClip == ClipRect{0, 0, last.width, last.height};
    m_rcClip = ScaleClip(m_rcClip, last, size);
    // The video writers keep the size they were opened with; image files take each picture's.
    const bool sizeFixed = m_bOutputRun && m_doc.VideoOutputCount() > 0;
    if (wasIdentity && !sizeFixed) {
        m_bihOut.biWidth = size.width;
        m_bihOut.biHeight = size.height;
        m_bihOut.biSizeImage = static_cast<DWORD>(Rgb24Stride(size.width) * size.height);
    }
    m_bNoResize = OutputIsIdentity() ? TRUE : FALSE;
}
