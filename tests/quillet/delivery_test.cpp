// Lines reach Quillet from several processes at once, a missing or mute program never holds the
// sender for more than 10 s, and a batch error report arrives as its four lines.
#include "ErrorReport.h"
#include "QtPrinters.h"
#include "QuilletProtocol.h"
#include "ScopedLang.h"
#include "SendLogMsg.h"
#include "VistrelDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

namespace
{

class QuilletDelivery : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("XDG_STATE_HOME")};
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("run")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", m_dir.filePath(QStringLiteral("state")).toLocal8Bit());
    }

    void TearDown() override
    {
        // Ends the Quillet this test started: its pid is in the instance lock inside our folder.
        QLockFile lock(quillet::ServerName() + QStringLiteral(".lock"));
        qint64 pid = 0;
        QString host, app;
        if (lock.getLockInfo(&pid, &host, &app) && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        qputenv("XDG_RUNTIME_DIR", m_saved.first);
        qputenv("XDG_STATE_HOME", m_saved.second);
    }

    QString LogPath() const { return m_dir.filePath(QStringLiteral("state/vistrel/quillet.log")); }

    // The texts of the log's lines, without their time stamps.
    QStringList LoggedTexts() const
    {
        QFile file(LogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
            texts << line.mid(25); // "yyyy-MM-dd HH:mm:ss.zzz  "
        return texts;
    }

    static QString Sender()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/quillet_sender");
    }

    QTemporaryDir m_dir;
    std::pair<QByteArray, QByteArray> m_saved;
};

TEST_F(QuilletDelivery, TwoSendersAtOnceLoseNothingAndKeepTheirOrder)
{
    constexpr int kLines = 40;
    QProcess a, b;
    a.start(Sender(), {QStringLiteral("A"), QString::number(kLines)});
    b.start(Sender(), {QStringLiteral("B"), QString::number(kLines)});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);

    const QStringList texts = LoggedTexts();
    QStringList fromA, fromB;
    for (const QString& text : texts)
        (text.startsWith(u'A') ? fromA : fromB) << text;
    QStringList expectedA, expectedB;
    for (int i = 0; i < kLines; ++i) {
        expectedA << QStringLiteral("A %1").arg(i);
        expectedB << QStringLiteral("B %1").arg(i);
    }
    EXPECT_EQ(fromA, expectedA);
    EXPECT_EQ(fromB, expectedB);
    EXPECT_EQ(texts.size(), 2 * kLines);
}

TEST_F(QuilletDelivery, AMissingProgramIsIgnoredAtOnce)
{
    QProcess sender;
    sender.start(Sender(), {QStringLiteral("X"), QStringLiteral("2"), QStringLiteral("NoSuchLogProgram")});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 0); // Send returned 1 both times
    EXPECT_LT(sender.readAllStandardOutput().trimmed().toLongLong(), 2000);
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(QuilletDelivery, AProgramThatNeverListensHoldsTheSenderAtMostTenSeconds)
{
    QProcess sender;
    sender.start(Sender(), {QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("quillet-silent")});
    ASSERT_TRUE(sender.waitForFinished(30000));
    EXPECT_EQ(sender.exitCode(), 0);
    const qint64 ms = sender.readAllStandardOutput().trimmed().toLongLong();
    EXPECT_GE(ms, 9500);  // it did wait for the program
    EXPECT_LE(ms, 10800); // and no longer than the limit
}

// The report's host as the controller builds it: log lines go through CSendLogMsg.
class SendingHost : public IErrorReportHost
{
  public:
    int boxes = 0;
    int BatchNo() const override { return 12; }
    QString BatchProjectPath() const override { return QStringLiteral("/projects/0011_l.ini"); }
    void CloseInfoWindow() override {}
    void SendLog(const QString& line) override { CSendLogMsg().Send(line, QStringLiteral("Quillet")); }
    void ShowErrorBox(const QString&, const QString&) override { ++boxes; }
};

TEST_F(QuilletDelivery, ABatchErrorArrivesAsFourLinesAndNoBox)
{
    ScopedLang lang(false);
    CVistrelDoc doc;
    SendingHost host;
    ReportError(3005, doc, host);
    EXPECT_EQ(host.boxes, 0);
    EXPECT_EQ(LoggedTexts(),
              (QStringList{QStringLiteral("Bat No.0012 "), QStringLiteral("/projects/0011_l.ini"),
                           QStringLiteral("Error.No.3005 - 2Pass initialization failure"), QString()}));
}

} // namespace
