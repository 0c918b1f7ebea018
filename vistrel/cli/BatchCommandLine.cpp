#include "BatchCommandLine.h"

#include "AppProfile.h"
#include "BatchJobs.h"
#include "BatchJournal.h"
#include "BatchOptions.h"
#include "ErrorText.h"
#include "FailureCause.h"
#include "HeadlessHost.h"
#include "InterruptSignals.h"
#include "JobProgress.h"
#include "ProgressDisplay.h"
#include "RegPos.h"
#include "SendLogMsg.h"
#include "SourceProjects.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

const char* const kImageTypes[] = {"bmp", "jpg", "tif", "png"}; // the order of ImagesWritten
constexpr int kNothingToResume = 3;

void Usage()
{
    std::fprintf(
        stderr,
        "usage: vistrel-cli [--jobs N] [--threads N] [--out DIR] [--images jpg,bmp,tif,png] [--interval N]\n"
        "                   [--video none] [--progress text|json|none] [--log-program]\n"
        "                   [--first-number N] PROJECT.ini...\n"
        "       vistrel-cli --resume [--jobs N] [--threads N] [--progress text|json|none] [--log-program]\n"
        "       vistrel-cli --to mp4|mkv [options] SOURCE...\n"
        "(vistrel-cli --help tells more)\n");
}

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
void TakeWrittenFiles(const CVistrelView& view, const CVistrelDoc& doc, JobProgress& p)
{
    if (doc.m_bOutAVI)
        p.outputs << QString::fromStdWString(doc.m_strAviPath);
    if (doc.m_bOutWMV)
        p.outputs << QString::fromStdWString(doc.m_strWmvPath);
    if (doc.m_bOutMP4)
        p.outputs << QString::fromStdWString(doc.m_strMp4Path);
    for (std::size_t i = 0; i < view.ImagesWritten().size(); ++i) {
        const ImageFilesWritten& w = view.ImagesWritten()[i];
        if (w.count > 0)
            p.images.append({QLatin1String(kImageTypes[i]), w.count, QString::fromStdWString(w.first),
                             QString::fromStdWString(w.last)});
    }
}

// Runs the journal's remaining projects in this process.
int RunHere(const BatchOptions& o, CBatchJournalWriter& journal)
{
    InstallInterruptHandlers();
    CProgressDisplay display(o.progress, isatty(2) != 0);
    CHeadlessHost host;
    CSendLogMsg logProgram;
    host.onLog = [&](const std::wstring& line) {
        display.Message(QString::fromStdWString(line));
        if (o.logProgram)
            logProgram.Send(QString::fromStdWString(line), QStringLiteral("Quillet"));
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
        const QList<int> places = journal.Journal().Remaining();
        const int count = static_cast<int>(places.size());
        for (int i = 0; i < count; ++i) {
            const JournalProject& entry = journal.Journal().projects[places[i]];
            JobProgress p;
            p.job = entry.number;
            p.index = i + 1;
            p.count = count;
            p.project = entry.project;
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
            journal.Running(places[i]);
            view.SetFirstBatchNumber(p.job);
            view.OnBatStart(p.project.toStdWString());
            host.onStatus = nullptr;
            if (const int e = view.LastBatchResult(); e != 0) {
                ++failed;
                p.state = JobState::Failed;
                p.error = e;
                p.message = ErrorCaption(e) + QStringLiteral(" - ") + GetErrorText(e);
                p.cause = FailureCause(p.project, QString::fromStdWString(doc->m_info.m_strHozon));
                journal.Ended(places[i], JournalState::Failed);
            } else {
                signal = InterruptSignal();
                p.state = signal != 0 ? JobState::Interrupted : JobState::Done;
                TakeWrittenFiles(view, *doc, p);
                // A project a signal cut short stays running in the journal: a resume runs it again.
                if (signal == 0)
                    journal.Ended(places[i], JournalState::Done, p.outputs, p.images);
            }
            display.Finish(p);
        }
        doc->AttachView(nullptr);
    }
    doc->RestoreStoredOutput();
    if (signal != 0) {
        display.Message(InterruptedLine(InterruptSignalName(signal)));
        return InterruptExitStatus(signal);
    }
    journal.Finish();
    return failed == 0 ? 0 : 1;
}

// Runs the journal's remaining projects, here or in processes of their own.
int Run(const BatchOptions& o, CBatchJournalWriter& journal)
{
    if (o.journal && !journal.Kept() && o.progress == ProgressMode::Text)
        std::fprintf(stderr,
                     "vistrel-cli: the batch journal %s cannot be kept (another batch holds it, or it cannot "
                     "be written): this batch cannot be resumed\n",
                     QFile::encodeName(BatchJournalPath()).constData());
    if (o.jobs > 1 && journal.Journal().Remaining().size() > 1)
        return RunInProcesses(o, journal);
    return RunHere(o, journal);
}

// The journal of a new batch: its projects numbered from the first number, all still to run.
BatchJournal NewJournal(const BatchOptions& o)
{
    BatchJournal journal;
    journal.options = o.SharedArguments();
    journal.options.removeAll(QStringLiteral("--log-program"));
    for (int i = 0; i < o.projects.size(); ++i)
        journal.projects.append({o.projects[i], o.firstNumber + i, JournalState::Pending, {}, {}});
    return journal;
}

// --resume: the unfinished batch of the journal with its own options; this command line chooses only
// how it runs (--jobs, --threads, --progress, --log-program).
int Resume(const BatchOptions& o)
{
    BatchOptions plain;
    plain.logProgram = o.logProgram;
    plain.threads = o.threads;
    if (o.firstNumber != 1 || o.SharedArguments() != plain.SharedArguments() || !o.journal) {
        Usage();
        return 2;
    }
    if (BatchJournalInUse()) {
        std::fprintf(stderr, "vistrel-cli: the last batch is still running\n");
        return kNothingToResume;
    }
    BatchJournal journal;
    if (!ReadBatchJournal(journal) || journal.finished || journal.Remaining().isEmpty()) {
        std::fprintf(stderr, "vistrel-cli: there is no unfinished batch to resume\n");
        return kNothingToResume;
    }
    if (journal.dialog) {
        std::fprintf(stderr, "vistrel-cli: the unfinished batch is the batch dialog's: the dialog offers to "
                             "continue it when it next opens\n");
        return kNothingToResume;
    }
    BatchOptions r;
    if (!ParseBatchOptions(journal.options + QStringList{journal.projects[0].project}, r)) {
        std::fprintf(stderr, "vistrel-cli: the batch journal %s holds options this program does not take\n",
                     QFile::encodeName(BatchJournalPath()).constData());
        return 2;
    }
    r.jobs = o.jobs;
    if (o.threads > 0)
        r.threads = o.threads;
    r.progress = o.progress;
    r.logProgram = o.logProgram;
    CBatchJournalWriter writer(journal);
    const int result = Run(r, writer);
    if (writer.Journal().finished)
        RemoveSourceProjectsOf(writer.Journal());
    return result;
}

} // namespace

bool IsBatchCommandLine(const QStringList& args)
{
    return args.contains(QStringLiteral("--batch"));
}

int RunBatchCommandLine(const QStringList& args)
{
    BatchOptions o;
    if (!ParseBatchOptions(args, o)) {
        Usage();
        return 2;
    }
    SetApplicationProfile(ReadRegPos(), "Vistrel");
    if (o.resume)
        return Resume(o);
    // The journal this batch replaces: the folder of its --to projects goes with it.
    BatchJournal replaced;
    const bool replaces = o.journal && !BatchJournalInUse() && ReadBatchJournal(replaced);
    std::unique_ptr<QTemporaryDir> projectFolder;
    if (!o.to.isEmpty()) {
        projectFolder = o.journal ? std::make_unique<QTemporaryDir>(SourceProjectsFolderTemplate())
                                  : std::make_unique<QTemporaryDir>();
        if (projectFolder->isValid())
            o.projects = WriteSourceProjects(o.sources, o.to, projectFolder->path());
        if (o.projects.isEmpty()) {
            std::fprintf(stderr, "vistrel-cli: cannot write the projects for --to into %s\n",
                         QFile::encodeName(QFileInfo(projectFolder->path()).absolutePath()).constData());
            return 1;
        }
    }
    CBatchJournalWriter journal(NewJournal(o), o.journal ? BatchJournalPath() : QString());
    if (replaces && journal.Kept())
        RemoveSourceProjectsOf(replaced);
    // The projects stay while the journal may send a resume to them.
    if (projectFolder)
        projectFolder->setAutoRemove(!journal.Kept());
    const int result = Run(o, journal);
    if (projectFolder && journal.Journal().finished)
        projectFolder->setAutoRemove(true);
    return result;
}
