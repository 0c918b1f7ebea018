// The frame format between senders and Quillet, and the log's line format.
#include "QtPrinters.h"
#include "QuilletLog.h"
#include "QuilletProtocol.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(QuilletFrame, RoundTripsWholeAndSplitFrames)
{
    const QString texts[] = {QString(), QStringLiteral("Bat No.0001 "), QStringLiteral("エラー\n二行目")};
    QByteArray stream;
    for (const QString& text : texts)
        stream += quillet::Frame(text);
    // Fed one byte at a time, every frame comes out whole and in order.
    QByteArray buffer;
    QStringList out;
    for (char byte : stream) {
        buffer.append(byte);
        QString text;
        while (quillet::TakeFrame(buffer, text) == 1)
            out << text;
    }
    EXPECT_EQ(out, QStringList(std::begin(texts), std::end(texts)));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(QuilletFrame, RefusesAnOverlongFrame)
{
    QByteArray buffer("\x7f\xff\xff\xff"
                      "abc",
                      7);
    QString text;
    EXPECT_EQ(quillet::TakeFrame(buffer, text), -1);
    QByteArray shortBuffer("\x00\x00", 2);
    EXPECT_EQ(quillet::TakeFrame(shortBuffer, text), 0);
}

TEST(QuilletLog, StampsEachLineAndIndentsContinuations)
{
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 3, 42));
    EXPECT_EQ(CQuilletLog::Format(when, QStringLiteral("Error.No.0501 - Memory shortage")),
              QStringLiteral("2024-03-09 07:05:03.042  Error.No.0501 - Memory shortage"));
    EXPECT_EQ(
        CQuilletLog::Format(when, QStringLiteral("a\r\nb\nc")),
        QStringLiteral("2024-03-09 07:05:03.042  a\n                         b\n                         c"));
    EXPECT_EQ(CQuilletLog::Format(when, QString()), QStringLiteral("2024-03-09 07:05:03.042  "));
}

TEST(QuilletLog, AppendsAcrossInstancesUnderTheStateFolder)
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(CQuilletLog::DefaultPath(), dir.path() + QStringLiteral("/vistrel/quillet.log"));
    {
        CQuilletLog log;
        ASSERT_TRUE(log.IsOpen());
        EXPECT_TRUE(log.Append(QStringLiteral("one")));
    }
    CQuilletLog again;
    EXPECT_TRUE(again.Append(QStringLiteral("two")));
    QFile file(again.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("one\ntwo\n"));
}

} // namespace
