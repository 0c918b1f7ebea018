#include "SliderSelect.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

CSliderSelect::CSliderSelect(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
    setRange(0, 0);
}

int CSliderSelect::PosFromCursor(int cursorX)
{
    const int w = width() - 2 * kMargin;
    const int x = cursorX - kMargin;
    if (w > 0)
        setValue(static_cast<int>(static_cast<long long>(maximum()) * x / w));
    return value();
}

void CSliderSelect::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton &&
        style()->hitTestComplexControl(QStyle::CC_Slider, &option, at, this) != QStyle::SC_SliderHandle) {
        event->accept();
        emit sliderMoved(PosFromCursor(at.x()));
        return;
    }
    QSlider::mousePressEvent(event);
}

void CSliderSelect::SetSelection(int start, int end)
{
    m_selStart = start;
    m_selEnd = end;
    update();
}

void CSliderSelect::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (m_selEnd <= m_selStart || maximum() <= 0)
        return;
    const int w = width() - 2 * kMargin;
    const int x0 = kMargin + static_cast<int>(static_cast<long long>(w) * m_selStart / maximum());
    const int x1 = kMargin + static_cast<int>(static_cast<long long>(w) * m_selEnd / maximum());
    QPainter painter(this);
    painter.fillRect(QRect(x0, height() / 2 - 2, x1 - x0 + 1, 4), palette().highlight());
}
