#include "BatchJobs.h"

#include "BatchJournal.h"
#include "BatchOptions.h"
#include "BatchUnits.h"
#include "EndCommands.h"
#include "InterruptSignals.h"
#include "JobProgress.h"
#include "ProgressDisplay.h"
#include "SendLogMsg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

struct Job {
    std::unique_ptr<QProcess> process;
    JobProgress progress;
    bool closed = false; // its closing record arrived
};

} // namespace

int RunInProcesses(const BatchOptions& o, CBatchJournalWriter& journal, CEndCommands& ends)
{
    InstallInterruptHandlers();
    CProgressDisplay display(o.progress, isatty(2) != 0);
    CSendLogMsg logProgram;
    const CEndCommands::Report report = [&](const QString& line) {
        display.Warning(line);
        if (o.logProgram)
            logProgram.Send(line, QStringLiteral("Quillet"));
    };
    const QString program = QCoreApplication::applicationFilePath();
    const QList<int> places = journal.Journal().Remaining();
    const int count = static_cast<int>(places.size());
    std::vector<Job> jobs(static_cast<std::size_t>(count));
    // Image names carry no item number: a project whose images would take the names of a running
    // project's images waits for it, so no two processes ever write the same file.
    QStringList stems;
    for (int i = 0; i < count; ++i) {
        const JournalProject& entry = journal.Journal().projects[places[i]];
        JobProgress& p = jobs[static_cast<std::size_t>(i)].progress;
        p.job = entry.number;
        p.index = i + 1;
        p.count = count;
        p.project = entry.project;
        stems << (o.images.isEmpty() ? QString() : ProjectImageStem(entry.project));
    }
    int next = 0;
    int running = 0;
    int failed = 0;
    QEventLoop loop;

    auto isRunning = [&](const Job& job) {
        return job.process && job.process->state() != QProcess::NotRunning;
    };
    auto clashes = [&](int i) {
        for (const Job& job : jobs)
            if (isRunning(job) && !stems[i].isEmpty() && stems[job.progress.index - 1] == stems[i])
                return true;
        return false;
    };
    auto readLines = [&](Job& job) {
        while (job.process->canReadLine()) {
            const QByteArray line = job.process->readLine();
            JobProgress p = job.progress;
            if (!FromJsonLine(line, p)) {
                display.Message(QString::fromLocal8Bit(line).trimmed());
                continue;
            }
            job.progress = p;
            if (p.state == JobState::Running) {
                display.Update(p);
            } else {
                job.closed = true;
                const int place = places[job.progress.index - 1];
                if (p.state == JobState::Failed) {
                    ++failed;
                    journal.Ended(place, JournalState::Failed);
                } else if (p.state == JobState::Done) {
                    journal.Ended(place, JournalState::Done, p.outputs, p.images);
                }
                display.Finish(p);
                ends.ProjectEnded(p, report);
            }
        }
    };
    std::function<void()> startMore;
    auto finished = [&](Job& job) {
        readLines(job);
        if (!job.closed) {
            // Ended without its closing record (killed, or it could not start).
            job.progress.state = JobState::Failed;
            job.progress.message =
                job.process->exitStatus() == QProcess::NormalExit
                    ? QStringLiteral("its process ended with status %1").arg(job.process->exitCode())
                    : QStringLiteral("its process crashed");
            ++failed;
            journal.Ended(places[job.progress.index - 1], JournalState::Failed);
            display.Finish(job.progress);
            job.closed = true;
            ends.ProjectEnded(job.progress, report);
        }
        --running;
        startMore();
    };
    startMore = [&] {
        while (InterruptSignal() == 0 && next < count && running < o.jobs && !clashes(next)) {
            Job& job = jobs[static_cast<std::size_t>(next)];
            QStringList args{QStringLiteral("--batch"),
                             QStringLiteral("--progress"),
                             QStringLiteral("json"),
                             QStringLiteral("--first-number"),
                             QString::number(job.progress.job),
                             QStringLiteral("--no-journal")};
            args << o.SharedArguments() << job.progress.project;
            job.process = std::make_unique<QProcess>();
            job.process->setStandardInputFile(QProcess::nullDevice());
            job.process->setStandardOutputFile(QProcess::nullDevice());
            QObject::connect(job.process.get(), &QProcess::readyReadStandardError,
                             [&job, &readLines] { readLines(job); });
            QObject::connect(job.process.get(), &QProcess::finished, [&job, &finished] { finished(job); });
            QObject::connect(job.process.get(), &QProcess::errorOccurred,
                             [&job, &finished](QProcess::ProcessError e) {
                                 if (e == QProcess::FailedToStart)
                                     finished(job);
                             });
            job.process->setReadChannel(QProcess::StandardError);
            journal.Running(places[next]);
            ++running;
            ++next;
            job.process->start(program, args);
        }
        if (running == 0 && (next == count || InterruptSignal() != 0))
            loop.quit();
    };

    QSocketNotifier wake(InterruptWakeFd(), QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, [&] {
        char bytes[16];
        while (::read(InterruptWakeFd(), bytes, sizeof bytes) > 0) {
        }
        for (Job& job : jobs)
            if (isRunning(job))
                ::kill(static_cast<pid_t>(job.process->processId()), InterruptSignal());
        startMore();
    });

    startMore();
    if (running > 0)
        loop.exec();

    if (const int signal = InterruptSignal()) {
        for (int i = next; i < count; ++i) {
            JobProgress& p = jobs[static_cast<std::size_t>(i)].progress;
            p.state = JobState::Skipped;
            display.Finish(p);
        }
        display.Message(InterruptedLine(InterruptSignalName(signal)));
        return InterruptExitStatus(signal);
    }
    journal.Finish();
    return failed == 0 ? 0 : 1;
}
