#include "BatchRun.h"

#include "BatchJournal.h"
#include "BatchOptions.h"
#include "EndCommands.h"
#include "ErrorText.h"
#include "FailureCause.h"
#include "HeadlessHost.h"
#include "InterruptSignals.h"
#include "ProgressDisplay.h"
#include "SendLogMsg.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <QDir>

#include <memory>
#include <unistd.h>

namespace
{

const char* const kImageTypes[] = {"bmp", "jpg", "tif", "png"}; // the order of ImagesWritten

RunOutputChoice OutputChoice(const BatchOptions& o)
{
    RunOutputChoice choice;
    if (!o.out.isEmpty()) {
        QDir().mkpath(o.out);
        choice.folder = o.out.toStdWString();
    }
    choice.interval = o.interval;
    choice.jpg = o.images.contains(QLatin1String("jpg"));
    choice.bmp = o.images.contains(QLatin1String("bmp"));
    choice.tif = o.images.contains(QLatin1String("tif"));
    choice.png = o.images.contains(QLatin1String("png"));
    choice.video = o.video;
    return choice;
}

// The files the view's last run wrote.
void TakeWrittenFiles(const CVistrelView& view, JobProgress& p)
{
    p.outputs = view.VideoFilesWritten();
    p.files = view.FilesWritten();
    p.damaged = view.DamagedPackets();
    for (std::size_t i = 0; i < view.ImagesWritten().size(); ++i) {
        const ImageFilesWritten& w = view.ImagesWritten()[i];
        if (w.count > 0)
            p.images.append({QLatin1String(kImageTypes[i]), w.count, QString::fromStdWString(w.first),
                             QString::fromStdWString(w.last)});
    }
}

} // namespace

CJournalRecord::CJournalRecord(CBatchJournalWriter& journal)
    : m_journal(journal), m_places(journal.Journal().Remaining())
{
}

QList<JobProgress> CJournalRecord::ToRun() const
{
    QList<JobProgress> list;
    for (int i = 0; i < m_places.size(); ++i) {
        const JournalProject& entry = m_journal.Journal().projects[m_places[i]];
        JobProgress p;
        p.job = entry.number;
        p.index = i + 1;
        p.count = static_cast<int>(m_places.size());
        p.project = entry.project;
        list << p;
    }
    return list;
}

void CJournalRecord::Running(int i)
{
    m_journal.Running(m_places[i]);
}

void CJournalRecord::Ended(int i, JobProgress& p)
{
    // A project a signal cut short stays running in the journal: a resume runs it again.
    if (p.state == JobState::Failed)
        m_journal.Ended(m_places[i], JournalState::Failed);
    else if (p.state == JobState::Done)
        m_journal.Ended(m_places[i], JournalState::Done, p.outputs, p.images);
}

void CJournalRecord::Finish()
{
    m_journal.Finish();
}

int RunHere(const BatchOptions& o, IBatchRecord& record, CEndCommands& ends)
{
    InstallInterruptHandlers();
    CProgressDisplay display(o.progress, isatty(2) != 0);
    CHeadlessHost host;
    CSendLogMsg logProgram;
    auto toLog = [&](const QString& line) {
        if (o.logProgram)
            logProgram.Send(line, QStringLiteral("Quillet"));
    };
    host.onLog = [&](const std::wstring& line) {
        display.Message(QString::fromStdWString(line));
        toLog(QString::fromStdWString(line));
    };
    const CEndCommands::Report report = [&](const QString& line) {
        display.Warning(line);
        toLog(line);
    };
    auto doc = std::make_unique<CVistrelDoc>();
    doc->UseRunOutputChoice(OutputChoice(o));

    int failed = 0;
    int signal = 0;
    {
        CVistrelView view(*doc, host);
        doc->AttachView(&view);
        view.OnCreate();
        if (o.threads > 0)
            view.SetThreads(o.threads);
        // Bat Stop at the next picture once a signal came.
        host.onPump = [&] {
            if (InterruptSignal() != 0 && doc->m_nState != kStateStopped)
                view.OnBatStop();
        };
        const QList<JobProgress> list = record.ToRun();
        for (int i = 0; i < list.size(); ++i) {
            JobProgress p = list[i];
            if (signal != 0 || (signal = InterruptSignal()) != 0) {
                p.state = JobState::Skipped;
                display.Finish(p);
                continue;
            }
            // The one-picture run that opens the source runs Stopped; the progress is that of the
            // run that writes, from its first status to its last.
            bool writing = false;
            host.onStatus = [&](const StatusPicture& s) {
                writing = writing || s.inputs.state != kStateStopped;
                if (!writing)
                    return;
                p.TakeStatus(s.inputs);
                display.Update(p);
            };
            record.Running(i);
            view.SetFirstBatchNumber(p.job);
            view.OnBatStart(p.project.toStdWString());
            host.onStatus = nullptr;
            if (const int e = view.LastBatchResult(); e != 0) {
                p.state = JobState::Failed;
                p.error = e;
                p.message = ErrorCaption(e) + QStringLiteral(" - ") + GetErrorText(e);
                p.cause = FailureCause(p.project, QString::fromStdWString(doc->m_info.m_strHozon));
            } else {
                signal = InterruptSignal();
                p.state = signal != 0 ? JobState::Interrupted : JobState::Done;
                TakeWrittenFiles(view, p);
            }
            record.Ended(i, p);
            failed += p.state == JobState::Failed ? 1 : 0;
            display.Finish(p);
            ends.ProjectEnded(p, report);
        }
        doc->AttachView(nullptr);
    }
    doc->RestoreStoredOutput();
    if (signal != 0) {
        display.Message(InterruptedLine(InterruptSignalName(signal)));
        return InterruptExitStatus(signal);
    }
    record.Finish();
    return failed == 0 ? 0 : 1;
}
