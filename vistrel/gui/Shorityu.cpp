#include "Shorityu.h"

#include "DibQImage.h"

#include <QCloseEvent>
#include <QPainter>

CShorityu::CShorityu(const BYTE* bits, const BITMAPINFOHEADER& picture, int closeCommand,
                     std::function<void(int)> sendCommand)
    : m_closeCommand(closeCommand), m_sendCommand(std::move(sendCommand))
{
    setWindowTitle(QStringLiteral("ZELT Viewer"));
    SetPicture(bits, picture);
    resize(picture.biWidth > 0 ? picture.biWidth : 1, picture.biHeight > 0 ? picture.biHeight : 1);
}

CShorityu::~CShorityu() = default;

void CShorityu::SetPicture(const BYTE* bits, const BITMAPINFOHEADER& picture)
{
    m_image = ImageOfDib(bits, picture);
    update();
}

void CShorityu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_image.isNull())
        painter.drawImage(QPoint(0, 0), m_image);
}

void CShorityu::closeEvent(QCloseEvent* event)
{
    // The view releases the window in answer to its command.
    event->ignore();
    if (m_sendCommand)
        m_sendCommand(m_closeCommand);
}
