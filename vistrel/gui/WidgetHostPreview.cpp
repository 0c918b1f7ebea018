// The widget host's preview: the picture the controller drew, laid out at its zoom with scrolling and
// panning or fitted to the window, the zoom in the status bar, and the wheel.
#include "WidgetHost.h"

#include "Lang.h"
#include "MainFrame.h"
#include "VistrelView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cstring>

namespace
{

// Pixels a wheel notch (120 units) scrolls the picture.
constexpr int kWheelScroll = 60;

} // namespace

void CWidgetHost::DrawPreview(const BYTE* bits, const BITMAPINFOHEADER& picture,
                              const PreviewPlacement& place)
{
    const int width = picture.biWidth;
    const int height = picture.biHeight;
    const int stride = (width * 3 + 3) & ~3;
    // The clipped area, rows turned top-down; srcY counts from the bottom row.
    const int top = height - place.srcY - place.srcHeight;
    if (place.srcWidth <= 0 || place.srcHeight <= 0 || place.srcX < 0 || top < 0 ||
        place.srcX + place.srcWidth > width || top + place.srcHeight > height)
        return;
    QImage image(place.srcWidth, place.srcHeight, QImage::Format_BGR888);
    for (int y = 0; y < place.srcHeight; ++y) {
        const BYTE* row = bits + static_cast<std::size_t>(height - 1 - (top + y)) * stride + place.srcX * 3;
        std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(place.srcWidth) * 3);
    }
    // The platform's DIB rows are blue, green, red, which is Qt's BGR888 order.
    m_preview = std::move(image);
    const QSize zoomed(place.dest.right - place.dest.left, place.dest.bottom - place.dest.top);
    const QRect before = m_layout.dest;
    const QRectF view = m_layout.viewport;
    // Where the middle of the viewport lies on the picture, as a share of its sides.
    const QPointF middle = before.isEmpty() ? QPointF(0.5, 0.5)
                                            : QPointF((view.center().x() - before.left()) / before.width(),
                                                      (view.center().y() - before.top()) / before.height());
    const bool rescaled = zoomed != m_previewZoomed || place.fit != m_previewFit;
    m_previewZoomed = zoomed;
    m_previewZoom = place.zoom;
    m_previewFit = place.fit;
    QPoint scroll = m_layout.scroll;
    if (rescaled) {
        // A new zoom keeps that point of the picture at the middle of the viewport.
        const QSize next = LayoutAt(QPoint()).viewport.size();
        scroll = QPoint(qRound(middle.x() * zoomed.width() - next.width() / 2.0),
                        qRound(middle.y() * zoomed.height() - next.height() / 2.0));
    }
    ScrollPreviewTo(scroll);
}

PreviewLayout CWidgetHost::LayoutAt(const QPoint& scroll) const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return LayoutPreview(m_preview.isNull() ? QSize() : m_previewZoomed, PreviewArea(size()), m_previewFit,
                         scroll, bar);
}

void CWidgetHost::ScrollPreviewTo(const QPoint& scroll)
{
    m_layout.scroll = scroll;
    ArrangePreview();
}

void CWidgetHost::ArrangePreview()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_layout = LayoutAt(m_layout.scroll);
    const QRect& view = m_layout.viewport;
    const QSignalBlocker quietH(m_hBar);
    const QSignalBlocker quietV(m_vBar);
    m_hBar->setGeometry(view.left(), view.bottom() + 1, view.width(), bar);
    m_hBar->setRange(0, m_layout.scrollMax.width());
    m_hBar->setPageStep(view.width());
    m_hBar->setSingleStep(kWheelScroll / 3);
    m_hBar->setValue(m_layout.scroll.x());
    m_hBar->setVisible(m_layout.hBar);
    m_vBar->setGeometry(view.right() + 1, view.top(), bar, view.height());
    m_vBar->setRange(0, m_layout.scrollMax.height());
    m_vBar->setPageStep(view.height());
    m_vBar->setSingleStep(kWheelScroll / 3);
    m_vBar->setValue(m_layout.scroll.y());
    m_vBar->setVisible(m_layout.vBar);
    setCursor(m_layout.hBar || m_layout.vBar ? Qt::OpenHandCursor : Qt::ArrowCursor);
    if (auto* frame = qobject_cast<CMainFrame*>(window()))
        frame->SetZoomInfo(ZoomText());
    update();
}

QString CWidgetHost::ZoomText() const
{
    if (m_preview.isNull() || m_layout.dest.isEmpty() || m_previewZoomed.isEmpty())
        return QString();
    const auto percent = [](double zoom) {
        const double p = zoom * 100.0;
        return QString::number(p, 'f', p < 10.0 ? 1 : 0) + u'%';
    };
    if (!m_previewFit)
        return percent(m_previewZoom);
    // The height has the output's own scale, whatever the display shape does to the width.
    const double shown = m_previewZoom * m_layout.dest.height() / m_previewZoomed.height();
    return LangText("全体表示 ", "Fit ") + percent(shown);
}

void CWidgetHost::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    if (!m_preview.isNull()) {
        painter.save();
        painter.setClipRect(m_layout.viewport);
        painter.drawImage(m_layout.dest, m_preview);
        painter.restore();
    }
    for (const StatusBox& box : m_boxes) {
        const QRect rect(QPoint(box.rect.left, box.rect.top),
                         QPoint(box.rect.right - 1, box.rect.bottom - 1));
        painter.fillRect(rect, QColor(box.red, box.green, box.blue));
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdWString(box.text));
    }
}

void CWidgetHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangePreview();
    if (m_view)
        m_view->LayoutSlider();
}

void CWidgetHost::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms; with Shift it scrolls a picture larger than the window instead (a sideways
    // turn sideways).
    if (event->modifiers() & Qt::ShiftModifier) {
        const QPoint turn = event->angleDelta();
        ScrollPreviewTo(m_layout.scroll - QPoint(turn.x(), turn.y()) * kWheelScroll / 120);
        event->accept();
        return;
    }
    if (m_view)
        m_view->OnMouseWheel(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

void CWidgetHost::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (m_layout.hBar || m_layout.vBar) &&
        m_layout.viewport.contains(at)) {
        m_panning = true;
        m_panFrom = at;
        m_panScroll = m_layout.scroll;
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CWidgetHost::mouseMoveEvent(QMouseEvent* event)
{
    if (m_panning && (event->buttons() & Qt::LeftButton)) {
        // The picture follows the pointer.
        ScrollPreviewTo(m_panScroll - (event->position().toPoint() - m_panFrom));
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CWidgetHost::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_panning && event->button() == Qt::LeftButton) {
        m_panning = false;
        ArrangePreview();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
