#include "SendLogMsg.h"

#include "ProgramFolder.h"
#include "QuilletProtocol.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

namespace
{

bool ConnectWithin(QLocalSocket& socket, const QString& name, const QDeadlineTimer& deadline)
{
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(std::min<qint64>(200, std::max<qint64>(deadline.remainingTime(), 1))))
            return true;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(50, deadline.remainingTime())));
    }
}

// The log program outlives the caller: it gets no standard streams of the caller's (a pipe it kept
// open would hold a reader of the caller's output until it quits) and runs in its own session.
bool StartDetached(const QString& path)
{
    QProcess program;
    program.setProgram(path);
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    return program.startDetached();
}

} // namespace

int CSendLogMsg::Send(const QString& text, const QString& programName)
{
    const QString name = quillet::ServerName();
    QLocalSocket socket;
    socket.connectToServer(name);
    QDeadlineTimer deadline(kWaitMs);
    if (!socket.waitForConnected(200)) {
        socket.abort();
        if (!StartDetached(QString::fromStdString(ProgramFolder()) + u'/' + programName.toLower()))
            return 1;
        if (!ConnectWithin(socket, name, deadline))
            return 1;
    }
    socket.write(quillet::Frame(text));
    if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
        return 1;
    socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    socket.disconnectFromServer();
    return 1;
}
