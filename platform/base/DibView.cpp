#include "DibView.h"

#include "Dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

DibView DibView::Of(const BITMAPINFOHEADER& bih, const void* bits)
{
    DibView view;
    view.width = bih.biWidth;
    view.height = std::abs(bih.biHeight);
    if (bih.biCompression == BI_RGB &&
        (bih.biBitCount == 16 || bih.biBitCount == 24 || bih.biBitCount == 32)) {
        view.bytesPerPixel = bih.biBitCount / 8;
        view.stride = ((bih.biWidth * bih.biBitCount + 31) / 32) * 4;
        view.bottomUp = bih.biHeight > 0;
    } else if (bih.biCompression == BI_YUY2) {
        view.bytesPerPixel = 2;
        view.stride = Yuy2Stride(bih.biWidth);
    } else {
        return DibView{};
    }
    view.bits = static_cast<BYTE*>(const_cast<void*>(bits));
    return view;
}

bool TopDownPicture::Resize(int rowBytes, int height)
{
    if (rowBytes <= 0 || height <= 0)
        return false;
    const int pitch = (rowBytes + 63) & ~63;
    const std::size_t bytes =
        static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height) + kDibTailPadding;
    try {
        if (m_bytes.size() != bytes)
            m_bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_pitch = pitch;
    m_rowBytes = rowBytes;
    m_height = height;
    return true;
}

void TopDownPicture::CopyFrom(const DibView& view)
{
    const int rows = std::min(view.height, m_height);
    const auto bytes = static_cast<std::size_t>(std::min(view.RowBytes(), m_rowBytes));
    for (int y = 0; y < rows; ++y)
        std::memcpy(m_bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_pitch),
                    view.Row(y), bytes);
}

void TopDownPicture::CopyTo(const DibView& view) const
{
    const int rows = std::min(view.height, m_height);
    const auto bytes = static_cast<std::size_t>(std::min(view.RowBytes(), m_rowBytes));
    for (int y = 0; y < rows; ++y)
        std::memcpy(view.Row(y),
                    m_bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_pitch), bytes);
}
