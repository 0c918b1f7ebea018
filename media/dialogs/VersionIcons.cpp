#include "VersionIcons.h"

#include <QPainter>
#include <QPixmap>

namespace
{

struct Badge {
    int id;
    QColor colour;
    const char* text;
};

constexpr Badge kBadges[] = {
    {41002, QColor(70, 130, 180), "4"},
    {41004, QColor(46, 139, 87), "7"},
    {41003, QColor(205, 133, 63), "8"},
    {41005, QColor(128, 0, 128), "P"},
};

} // namespace

QIcon VersionIcon(int resourceId)
{
    for (const Badge& b : kBadges) {
        if (b.id != resourceId)
            continue;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(b.colour);
        painter.setPen(b.colour.darker());
        painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(b.text));
        return QIcon(pixmap);
    }
    return {};
}
