#include "BatchCommandLine.h"

#include "AppProfile.h"
#include "BatchJobs.h"
#include "BatchJournal.h"
#include "BatchOptions.h"
#include "BatchPlan.h"
#include "BatchRun.h"
#include "BatchUnits.h"
#include "EndCommands.h"
#include "ProgressDisplay.h"
#include "RegPos.h"
#include "SendLogMsg.h"
#include "ShardChoice.h"
#include "ShardRun.h"
#include "ShardStatus.h"
#include "SourceProjects.h"

#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace
{

constexpr int kNothingToResume = 3;

void Usage()
{
    std::fprintf(
        stderr,
        "usage: vistrel-cli [--jobs N] [--threads N] [--out DIR] [--images jpg,bmp,tif,png] [--interval N]\n"
        "                   [--video none] [--progress text|json|none] [--log-program]\n"
        "                   [--first-number N] [--on-done CMD] [--on-batch-done CMD] PROJECT.ini...\n"
        "       vistrel-cli --resume [--jobs N] [--threads N] [--progress text|json|none] [--log-program]\n"
        "                   [--on-done CMD] [--on-batch-done CMD]\n"
        "       vistrel-cli --to mp4|mkv [options] SOURCE...\n"
        "       vistrel-cli --shard K/N|auto [--shard-count N] [--resume|--force] --out DIR [options] "
        "PROJECT.ini...\n"
        "       vistrel-cli --plan [--json] [--shard K/N|--shard-count N] [options] PROJECT.ini...\n"
        "       vistrel-cli --status DIR [--json]\n"
        "(vistrel-cli --help tells more)\n");
}

// The batch ran and ends with status: --on-batch-done runs, and its failure is reported.
int Ended(const BatchOptions& o, const CEndCommands& ends, int status)
{
    CProgressDisplay display(o.progress, false);
    CSendLogMsg logProgram;
    ends.BatchEnded(status, [&](const QString& line) {
        display.Warning(line);
        if (o.logProgram)
            logProgram.Send(line, QStringLiteral("Quillet"));
    });
    return status;
}

// Runs the journal's remaining projects, here or in processes of their own.
int Run(const BatchOptions& o, CBatchJournalWriter& journal, CEndCommands& ends)
{
    if (o.journal && !journal.Kept() && o.progress == ProgressMode::Text)
        std::fprintf(stderr,
                     "vistrel-cli: the batch journal %s cannot be kept (another batch holds it, or it cannot "
                     "be written): this batch cannot be resumed\n",
                     QFile::encodeName(BatchJournalPath()).constData());
    if (o.jobs > 1 && journal.Journal().Remaining().size() > 1)
        return RunInProcesses(o, journal, ends);
    CJournalRecord record(journal);
    return RunHere(o, record, ends);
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
// how it runs (--jobs, --threads, --progress, --log-program) and the end commands.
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
    CEndCommands ends(o.onDone, o.onBatchDone);
    const int result = Ended(r, ends, Run(r, writer, ends));
    if (writer.Journal().finished)
        RemoveSourceProjectsOf(writer.Journal());
    return result;
}

// The units of a batch given as projects or, with --to, as sources (whose projects are written into
// a folder that lasts as long as folder); empty when those projects cannot be written.
QList<BatchUnit> UnitsOf(const BatchOptions& o, std::unique_ptr<QTemporaryDir>& folder)
{
    if (o.to.isEmpty())
        return MakeBatchUnits(o.projects, {}, o);
    folder = std::make_unique<QTemporaryDir>();
    const QStringList projects =
        folder->isValid() ? WriteSourceProjects(o.sources, o.to, folder->path()) : QStringList();
    if (projects.isEmpty())
        std::fprintf(stderr, "vistrel-cli: cannot write the projects for --to into %s\n",
                     QFile::encodeName(QFileInfo(folder->path()).absolutePath()).constData());
    return projects.isEmpty() ? QList<BatchUnit>() : MakeBatchUnits(projects, o.sources, o);
}

// --plan and --shard.
int RunUnits(const BatchOptions& o)
{
    Shard shard;
    if (o.shard == QLatin1String("auto")) {
        QString why;
        if (!ShardFromEnvironment(QProcessEnvironment::systemEnvironment(), o.shardCount, shard, why)) {
            std::fprintf(stderr, "vistrel-cli: %s\n", why.toLocal8Bit().constData());
            return 2;
        }
    } else if (!o.shard.isEmpty() && !ParseShard(o.shard, shard)) {
        Usage();
        return 2;
    }
    std::unique_ptr<QTemporaryDir> folder;
    const QList<BatchUnit> units = UnitsOf(o, folder);
    if (units.isEmpty())
        return 1;
    if (o.plan) {
        const int count = !o.shard.isEmpty() ? shard.count : o.shardCount;
        return ShowPlan(o, units, count, o.shard.isEmpty() ? -1 : shard.index);
    }
    CEndCommands ends(o.onDone, o.onBatchDone);
    return Ended(o, ends, RunShard(o, shard, units, ends));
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
    if (!o.status.isEmpty())
        return ShowShardStatus(o.status, o.json);
    // A scheduler's worker writes on the cores it was given.
    if (o.threads == 0)
        o.threads = SchedulerThreads(QProcessEnvironment::systemEnvironment());
    SetApplicationProfile(ReadRegPos(), "Vistrel");
    if (o.plan || !o.shard.isEmpty())
        return RunUnits(o);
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
    CEndCommands ends(o.onDone, o.onBatchDone);
    const int result = Ended(o, ends, Run(o, journal, ends));
    if (projectFolder && journal.Journal().finished)
        projectFolder->setAutoRemove(true);
    return result;
}
