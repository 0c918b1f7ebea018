#include "ExtTitleTip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

CExtTitleTip::CExtTitleTip(QAbstractItemView* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput),
      m_pParentWnd(parent)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    hide();
}

bool CExtTitleTip::Show(const QRect& itemRect, const QString& text)
{
    const QFontMetrics metrics(m_pParentWnd->font());
    const int textWidth = metrics.horizontalAdvance(text);
    if (text.isEmpty() || textWidth + 4 <= itemRect.width()) {
        hide();
        return false;
    }
    m_rectTitle = itemRect;
    m_text = text;
    setFont(m_pParentWnd->font());
    QRect tip(m_pParentWnd->viewport()->mapToGlobal(itemRect.topLeft()),
              QSize(textWidth + 4 + 1, metrics.height() + 3));
    if (QScreen* screen = m_pParentWnd->screen()) {
        const QRect area = screen->availableGeometry();
        if (tip.right() > area.right())
            tip.moveRight(area.right());
        if (tip.left() < area.left())
            tip.moveLeft(area.left());
        if (tip.bottom() > area.bottom())
            tip.moveBottom(area.bottom());
    }
    setGeometry(tip);
    show();
    raise();
    update();
    return true;
}

void CExtTitleTip::Track(const QPoint& viewportPoint)
{
    if (isVisible() && !m_rectTitle.contains(viewportPoint))
        hide();
}

void CExtTitleTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette tips = QToolTip::palette();
    painter.fillRect(rect(), tips.color(QPalette::ToolTipBase));
    painter.setPen(tips.color(QPalette::ToolTipText).darker(150));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(tips.color(QPalette::ToolTipText));
    painter.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void CExtTitleTip::PassOn(QMouseEvent* event)
{
    hide();
    QWidget* viewport = m_pParentWnd->viewport();
    const QPointF global = event->globalPosition();
    const QPointF local = viewport->mapFromGlobal(global);
    QMouseEvent copy(event->type(), local, global, event->button(), event->buttons(), event->modifiers());
    QApplication::sendEvent(viewport, &copy);
}

void CExtTitleTip::mousePressEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CExtTitleTip::mouseReleaseEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CExtTitleTip::mouseDoubleClickEvent(QMouseEvent* event)
{
    PassOn(event);
}

void CExtTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    Track(m_pParentWnd->viewport()->mapFromGlobal(event->globalPosition()).toPoint());
}

void CExtTitleTip::leaveEvent(QEvent* event)
{
    // Leaving the tip leaves the item too, unless the pointer went on into the list, which shows
    // the tip again at its next move.
    hide();
    QWidget::leaveEvent(event);
}
