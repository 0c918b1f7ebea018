#include "ToolbarIcons.h"

#include "CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace
{

QIcon Paint(int side, const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(side * scale, side * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void Label(QPainter& p, QColor fill, const char* text)
{
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(1.5, 4.5, 21, 15), 3, 3);
    QFont font = p.font();
    font.setPixelSize(8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 4, 24, 16), Qt::AlignCenter, QString::fromLatin1(text));
}

void Circled(QPainter& p, QColor fill, const char* text)
{
    p.setPen(fill.darker(180));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    QFont font = p.font();
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QString::fromLatin1(text));
}

void Polygon(QPainter& p, QColor fill, std::initializer_list<QPointF> points)
{
    p.setPen(fill.darker(180));
    p.setBrush(fill);
    p.drawPolygon(points.begin(), static_cast<int>(points.size()));
}

} // namespace

QIcon ToolbarIcon(int id)
{
    const QColor blue(0x20, 0x60, 0xc0);
    switch (id) {
    case cmd::kOpen:
        return Paint(24, [](QPainter& p) {
            Polygon(p, QColor(0xf0, 0xc0, 0x40), {{2, 7}, {9, 7}, {11, 9}, {21, 9}, {21, 20}, {2, 20}});
            Polygon(p, QColor(0xf8, 0xdc, 0x80), {{5, 12}, {23, 12}, {20, 20}, {2, 20}});
        });
    case cmd::kSaveImage:
        return Paint(24, [blue](QPainter& p) {
            p.setPen(blue.darker(200));
            p.setBrush(blue);
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(6.5, 4.5, 11, 6));
            p.setBrush(QColor(0xc0, 0xc0, 0xc0));
            p.drawRect(QRectF(7.5, 14.5, 9, 6));
        });
    case cmd::kCopy:
        return Paint(24, [](QPainter& p) {
            p.setPen(QColor(0x40, 0x40, 0x40));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5, 2.5, 11, 14));
            p.drawRect(QRectF(9.5, 7.5, 11, 14));
            p.setPen(QColor(0x80, 0x80, 0xc0));
            for (int y : {11, 14, 17})
                p.drawLine(QPointF(11.5, y + 0.5), QPointF(18.5, y + 0.5));
        });
    case cmd::kPlay:
        return Paint(24, [](QPainter& p) {
            Polygon(p, QColor(0x20, 0xa0, 0x20), {{6, 4}, {20, 12}, {6, 20}});
        });
    case cmd::kPause:
        return Paint(24, [blue](QPainter& p) {
            p.setPen(blue.darker(180));
            p.setBrush(blue);
            p.drawRect(QRectF(6.5, 5.5, 4, 14));
            p.drawRect(QRectF(13.5, 5.5, 4, 14));
        });
    case cmd::kStop:
        return Paint(24, [](QPainter& p) {
            p.setPen(QColor(0x60, 0x10, 0x10));
            p.setBrush(QColor(0xc0, 0x20, 0x20));
            p.drawRect(QRectF(5.5, 5.5, 13, 13));
        });
    case cmd::kFrontIFrame:
        return Paint(24, [blue](QPainter& p) {
            p.fillRect(QRectF(4, 5, 3, 14), QColor(0x40, 0x40, 0x40));
            Polygon(p, blue, {{20, 5}, {8, 12}, {20, 19}});
        });
    case cmd::kNextIFrame:
        return Paint(24, [blue](QPainter& p) {
            p.fillRect(QRectF(17, 5, 3, 14), QColor(0x40, 0x40, 0x40));
            Polygon(p, blue, {{4, 5}, {16, 12}, {4, 19}});
        });
    case cmd::kOutAVI:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0x80, 0x30, 0xa0), "AVI"); });
    case cmd::kOutWMV:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0x20, 0x70, 0xb0), "WMV"); });
    case cmd::kOutMP4:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0x30, 0x80, 0x50), "MP4"); });
    case cmd::kOutJPG:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0xc0, 0x60, 0x00), "JPG"); });
    case cmd::kOutBMP:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0x50, 0x80, 0x30), "BMP"); });
    case cmd::kOutTIF:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0xa0, 0x30, 0x40), "TIF"); });
    case cmd::kOutPNG:
        return Paint(24, [](QPainter& p) { Label(p, QColor(0x20, 0x90, 0xa0), "PNG"); });
    case cmd::kSetting:
        return Paint(24, [blue](QPainter& p) {
            p.setPen(QColor(0x40, 0x40, 0x40));
            p.setBrush(QColor(0xe8, 0xe8, 0xe8));
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            for (int y : {8, 12, 16})
                p.drawLine(QPointF(6, y + 0.5), QPointF(18, y + 0.5));
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawRect(QRectF(9, 6, 3, 5));
            p.drawRect(QRectF(13, 10, 3, 5));
            p.drawRect(QRectF(7, 14, 3, 5));
        });
    case cmd::kClipResize:
        return Paint(24, [blue](QPainter& p) {
            p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
            p.drawPolyline(QPolygonF({{6, 2}, {6, 17}, {21, 17}}));
            p.drawPolyline(QPolygonF({{2, 6}, {17, 6}, {17, 21}}));
            p.setPen(blue);
            p.setBrush(QColor(0xa0, 0xc0, 0xf0));
            p.drawRect(QRectF(8.5, 8.5, 6, 6));
        });
    case cmd::kFileInfo:
        return Paint(24, [blue](QPainter& p) { Circled(p, blue, "i"); });
    case cmd::kHelp:
        return Paint(24, [](QPainter& p) { Circled(p, QColor(0x20, 0xa0, 0xa0), "?"); });
    default:
        return {};
    }
}

QIcon ApplicationIcon()
{
    return Paint(64, [](QPainter& p) {
        p.setPen(QPen(QColor(0x0c, 0x1c, 0x3c), 2));
        p.setBrush(QColor(0x1a, 0x3c, 0x78));
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
        Polygon(p, QColor(0xf0, 0xc0, 0x40), {{14, 14}, {32, 50}, {50, 14}, {42, 14}, {32, 36}, {22, 14}});
    });
}
