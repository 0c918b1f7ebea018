/*
 * Builds the environment that describes how a batch project or a whole batch ended, starts the
 * user's command without a shell and blocks until it ends. Both RunEndCommand overloads start from
 * the system environment, add their variables and hand off to Run. Run splits the command line,
 * starts the program with forwarded output and a null standard input, waits for it, and asks
 * FailureReason why it failed. A failed start, a signal or a nonzero exit becomes one report line,
 * and a clean exit gives an empty string.
 */
#include "EndCommand.h"

#include "Lang.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

namespace
{

QString Number(int value)
{
    return QString::number(value);
}

// Why the finished or unstarted process failed; empty when it exited with status 0.
QString FailureReason(const QProcess& process, bool started)
{
    // A process that never started has no exit status, so Qt's own error string is the only reason
    // available.
    if (!started)
        return LangText("起動できません", "cannot be started") + QStringLiteral(" (") +
               process.errorString() + u')';
    // Qt hands the signal's number as the exit code of a process a signal ended.
    if (process.exitStatus() == QProcess::CrashExit)
        return LangText("シグナル %1 で終了しました", "was killed by signal %1").arg(process.exitCode());
    if (process.exitCode() != 0)
        return LangText("終了ステータス %1 で終了しました", "exited with status %1").arg(process.exitCode());
    // Reached only for a normal exit with status 0, which the callers treat as success.
    return {};
}

QString Run(const QString& command, const QProcessEnvironment& environment)
{
    QStringList args = QProcess::splitCommand(command);
    // The first word is the program and the rest are its arguments; a command line with no words
    // leaves the program empty.
    const QString program = args.isEmpty() ? QString() : args.takeFirst();
    QProcess process;
    process.setProcessEnvironment(environment);
    // The child's standard output and error go straight to this process's own, so nothing is
    // buffered here; the null standard input gives a command that reads input an immediate end of
    // file instead of a wait.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    // Both waits use -1, so there is no timeout, and the finish is awaited only after a successful
    // start.
    const bool started = process.waitForStarted(-1);
    if (started)
        process.waitForFinished(-1);
    // Read only after the waits, so the exit status and code belong to the ended process.
    const QString reason = FailureReason(process, started);
    if (reason.isEmpty())
        return {};
    return LangText("コマンド「%1」が失敗しました: %2", "the command \"%1\" failed: %2").arg(command, reason);
}

} // namespace

QString BatchStatusOf(int exitStatus)
{
    // Maps 0 to "done", 1 to "failed" and every other status, such as 130 or 143, to
    // "interrupted".
    switch (exitStatus) {
    case 0:
        return QStringLiteral("done");
    case 1:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("interrupted");
    }
}

QString RunEndCommand(const QString& command, const ProjectEnd& end)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VISTREL_STATUS"), end.status);
    environment.insert(QStringLiteral("VISTREL_ERROR"), Number(end.error));
    environment.insert(QStringLiteral("VISTREL_PROJECT"), end.project);
    environment.insert(QStringLiteral("VISTREL_OUTPUT_COUNT"), Number(static_cast<int>(end.outputs.size())));
    // The paths are joined by newlines with no trailing one; "a.avi" and "b.png" give the 11 bytes
    // "a.avi\nb.png".
    const QByteArray lines = end.outputs.join(u'\n').toUtf8();
    // The limit counts the UTF-8 bytes of the joined list; VISTREL_OUTPUT_COUNT is set either way,
    // so a command can tell omitted paths from none.
    if (lines.size() <= kOutputsInEnvironment) {
        for (int i = 0; i < end.outputs.size(); ++i)
            environment.insert(QStringLiteral("VISTREL_OUTPUT_%1").arg(i + 1), end.outputs[i]);
        environment.insert(QStringLiteral("VISTREL_OUTPUTS"), QString::fromUtf8(lines));
    }
    // The temporary file lives until this function returns, which is after Run has waited, so it
    // exists for the whole life of the command. The flush makes the written bytes visible to the
    // command; if opening, writing or flushing fails, the variable is simply not set.
    QTemporaryFile list;
    if (list.open() && list.write(lines) == lines.size() && list.flush())
        environment.insert(QStringLiteral("VISTREL_OUTPUTS_FILE"), list.fileName());
    return Run(command, environment);
}

QString RunEndCommand(const QString& command, const BatchEnd& end)
{
    // The batch outcome carries only counts and a status, so no output list or file is made.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VISTREL_STATUS"), end.status);
    environment.insert(QStringLiteral("VISTREL_DONE_COUNT"), Number(end.done));
    environment.insert(QStringLiteral("VISTREL_FAILED_COUNT"), Number(end.failed));
    environment.insert(QStringLiteral("VISTREL_EXIT_STATUS"), Number(end.exitStatus));
    return Run(command, environment);
}
