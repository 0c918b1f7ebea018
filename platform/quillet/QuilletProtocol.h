// How Vistrel hands log lines to Quillet, its log program. Header only; shared by the sender
// (CSendLogMsg) and the program.
//
// Quillet listens on a per-user local socket: $XDG_RUNTIME_DIR/vistrel-quillet when XDG_RUNTIME_DIR is
// an absolute path, else <temp>/vistrel-quillet-<uid>; only its user may connect. A sender connects,
// writes one frame — a 4-byte big-endian length and that many bytes of UTF-8 text — and waits for the
// one-byte acknowledgement, which Quillet sends once the line is in its log, so lines of one sender
// arrive in the order sent. Frames longer than kMaxFrame close the connection.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QtEndian>

#include <unistd.h>

namespace quillet
{

inline constexpr quint32 kMaxFrame = 1u << 20;
inline constexpr char kAck = 'A';

inline QString ServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir(runtime).filePath(QStringLiteral("vistrel-quillet"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vistrel-quillet-%1").arg(getuid()));
}

inline QByteArray Frame(const QString& text)
{
    const QByteArray body = text.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

// Takes one whole frame off the front of buffer into text. Returns 1 when a frame was taken, 0 when
// more bytes are needed, -1 when the frame is too long.
inline int TakeFrame(QByteArray& buffer, QString& text)
{
    if (buffer.size() < 4)
        return 0;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > kMaxFrame)
        return -1;
    if (static_cast<quint32>(buffer.size()) < 4 + length)
        return 0;
    text = QString::fromUtf8(buffer.constData() + 4, static_cast<qsizetype>(length));
    buffer.remove(0, static_cast<qsizetype>(4 + length));
    return 1;
}

} // namespace quillet
