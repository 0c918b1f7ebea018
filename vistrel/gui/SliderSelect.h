// CSliderSelect: the position slider at the bottom of the view (control id 101), one unit per 2048
// bytes of stream. Adds PosFromCursor to a horizontal slider and paints the selection range (the
// play range) along its groove, as the platform's track bar does. UI thread only.
#pragma once

#include <QSlider>

class CSliderSelect : public QSlider
{
    Q_OBJECT
  public:
    static constexpr int kId = 101;
    static constexpr int kMargin = 14; // the thumb's margin at each end

    explicit CSliderSelect(QWidget* parent = nullptr);

    // With w = client width - 28 and x = cursorX - 14: position := trunc(maximum x x / w); returns it.
    int PosFromCursor(int cursorX);
    // The selection band in slider units; (0, 0) shows none.
    void SetSelection(int start, int end);
    int SelectionStart() const { return m_selStart; }
    int SelectionEnd() const { return m_selEnd; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A left press on the groove jumps to the cursor (PosFromCursor) and reports it as a move, as a
    // press on the platform's track bar does; the thumb drags as usual and keys move nothing.
    void mousePressEvent(QMouseEvent* event) override;

  private:
    int m_selStart = 0;
    int m_selEnd = 0;
};
