// CExtTitleTip: a borderless popup that shows the full text of a list item cut off by the list's
// width, at the item's place, in the parent's font with the tooltip colours. It hides itself when the
// mouse leaves the item rectangle. It does not take the pointer: the window system passes the mouse
// through to the list below; where a platform delivers mouse events to it anyway, it follows the
// pointer itself and hands clicks to the list. UI thread only; the parent list owns it.
#pragma once

#include <QRect>
#include <QWidget>

class QAbstractItemView;

class CExtTitleTip : public QWidget
{
    Q_OBJECT
  public:
    explicit CExtTitleTip(QAbstractItemView* parent);

    // Shows text over itemRect (viewport coordinates) when it does not fit there; returns whether
    // it is shown.
    bool Show(const QRect& itemRect, const QString& text);
    // Hides the tip when the point (viewport coordinates) is outside the item shown.
    void Track(const QPoint& viewportPoint);
    const QRect& ItemRect() const { return m_rectTitle; }
    const QString& Text() const { return m_text; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void PassOn(QMouseEvent* event);

    QAbstractItemView* m_pParentWnd;
    QRect m_rectTitle;
    QString m_text;
};
