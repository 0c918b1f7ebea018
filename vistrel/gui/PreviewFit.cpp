#include "PreviewFit.h"

#include <algorithm>

QRect PreviewArea(const QSize& view)
{
    return QRect(0, kStatusBand, std::max(view.width(), 0),
                 std::max(view.height() - kStatusBand - kSliderBand, 0));
}

QRect FitPreview(const QSize& zoomed, const QRect& area)
{
    if (zoomed.isEmpty() || area.isEmpty())
        return QRect();
    QSize size = zoomed;
    const qint64 w = zoomed.width();
    const qint64 h = zoomed.height();
    if (w > area.width() || h > area.height()) {
        // The side that hits the space first takes its whole length; the other keeps the shape.
        if (w * area.height() >= h * area.width())
            size = QSize(area.width(), static_cast<int>(std::max<qint64>(1, (h * area.width() + w / 2) / w)));
        else
            size =
                QSize(static_cast<int>(std::max<qint64>(1, (w * area.height() + h / 2) / h)), area.height());
    }
    QRect rect(QPoint(0, 0), size);
    rect.moveTopLeft(QPoint(area.left() + (area.width() - size.width()) / 2,
                            area.top() + (area.height() - size.height()) / 2));
    return rect;
}
