// CShorityu: the window that shows the decoder's picture before filtering, at its own size ("ZELT
// Viewer"). It paints the pixels it was last given; closing it sends its command id to the sink
// (the view's close command), which then releases the window. UI thread only.
#pragma once

#include "BaseWnd.h"
#include "wintypes.h"

#include <QImage>

#include <functional>

class CShorityu : public CBaseWnd
{
    Q_OBJECT
  public:
    CShorityu(const BYTE* bits, const BITMAPINFOHEADER& picture, int closeCommand,
              std::function<void(int)> sendCommand);
    ~CShorityu() override;

    // A new picture (the decoder's buffer after each decoded picture); repaints.
    void SetPicture(const BYTE* bits, const BITMAPINFOHEADER& picture);
    const QImage& Picture() const { return m_image; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QImage m_image;
    int m_closeCommand;
    std::function<void(int)> m_sendCommand;
};
