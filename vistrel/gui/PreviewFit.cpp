#include "PreviewFit.h"

#include <algorithm>

QRect PreviewArea(const QSize& view)
{
    return QRect(0, kStatusBand, std::max(view.width(), 0),
                 std::max(view.height() - kStatusBand - kSliderBand, 0));
}

namespace
{

QRect Centred(const QSize& size, const QRect& area)
{
    QRect rect(QPoint(0, 0), size);
    rect.moveTopLeft(QPoint(area.left() + (area.width() - size.width()) / 2,
                            area.top() + (area.height() - size.height()) / 2));
    return rect;
}

} // namespace

QRect FitPreview(const QSize& picture, const QRect& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return QRect();
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    // The side that meets the area first takes its whole length; the other keeps the shape.
    const QSize size =
        w * area.height() >= h * area.width()
            ? QSize(area.width(), static_cast<int>(std::max<qint64>(1, (h * area.width() + w / 2) / w)))
            : QSize(static_cast<int>(std::max<qint64>(1, (w * area.height() + h / 2) / h)), area.height());
    return Centred(size, area);
}

PreviewLayout LayoutPreview(const QSize& zoomed, const QRect& area, bool fit, const QPoint& scroll, int bar)
{
    PreviewLayout layout;
    layout.viewport = area;
    if (zoomed.isEmpty() || area.isEmpty())
        return layout;
    if (fit) {
        layout.dest = FitPreview(zoomed, area);
        return layout;
    }
    // A bar along one side takes room from the other, which may then need its own bar too.
    layout.hBar = zoomed.width() > area.width();
    layout.vBar = zoomed.height() > area.height() - (layout.hBar ? bar : 0);
    layout.hBar = layout.hBar || zoomed.width() > area.width() - (layout.vBar ? bar : 0);
    QRect& view = layout.viewport;
    view.setWidth(std::max(area.width() - (layout.vBar ? bar : 0), 1));
    view.setHeight(std::max(area.height() - (layout.hBar ? bar : 0), 1));
    layout.scrollMax = QSize(layout.hBar ? zoomed.width() - view.width() : 0,
                             layout.vBar ? zoomed.height() - view.height() : 0);
    layout.scroll = QPoint(std::clamp(scroll.x(), 0, layout.scrollMax.width()),
                           std::clamp(scroll.y(), 0, layout.scrollMax.height()));
    layout.dest = Centred(zoomed, view);
    if (layout.hBar)
        layout.dest.moveLeft(view.left() - layout.scroll.x());
    if (layout.vBar)
        layout.dest.moveTop(view.top() - layout.scroll.y());
    return layout;
}
