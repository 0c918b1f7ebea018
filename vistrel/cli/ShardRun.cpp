#include "ShardRun.h"

#include "BatchOptions.h"
#include "BatchRun.h"
#include "BatchUnits.h"
#include "EndCommands.h"
#include "ErrorNumbers.h"
#include "ErrorText.h"
#include "InterruptSignals.h"
#include "ProgressDisplay.h"
#include "ShardChoice.h"
#include "ShardJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

QString InDir(const QString& dir, const QString& path)
{
    return dir + u'/' + QFileInfo(path).fileName();
}

// The paths of progress's files moved from their folder into dir.
void MoveNames(const QString& dir, JobProgress& p)
{
    for (QString& output : p.outputs)
        output = InDir(dir, output);
    for (QString& file : p.files)
        file = InDir(dir, file);
    for (JobImages& i : p.images) {
        i.first = InDir(dir, i.first);
        i.last = InDir(dir, i.last);
    }
}

QString RenameError(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

class CShardRecord : public IBatchRecord
{
  public:
    CShardRecord(const QString& dir, const QString& part, CShardJournal& journal)
        : m_dir(dir), m_part(part), m_journal(journal)
    {
    }

    void Add(const BatchUnit& unit, const JobProgress& progress)
    {
        m_units << unit;
        m_list << progress;
    }

    QList<JobProgress> ToRun() const override { return m_list; }

    void Running(int i) override
    {
        ShardUnitRecord r = Record(i, JournalState::Running);
        r.part = QFileInfo(m_part).fileName();
        m_journal.Append(r);
    }

    void Ended(int i, JobProgress& p) override
    {
        if (p.state == JobState::Done)
            Place(p);
        if (p.state == JobState::Done) {
            ShardUnitRecord r = Record(i, JournalState::Done);
            for (const QString& output : p.outputs)
                r.outputs << QFileInfo(output).fileName();
            for (JobImages image : p.images) {
                image.first = QFileInfo(image.first).fileName();
                image.last = QFileInfo(image.last).fileName();
                r.images << image;
            }
            m_journal.Append(r);
        } else if (p.state == JobState::Failed) {
            ShardUnitRecord r = Record(i, JournalState::Failed);
            r.error = p.error;
            r.message = p.message;
            r.cause = p.cause;
            m_journal.Append(r);
        }
        // What is left is a failed or interrupted unit's: nothing of it goes into place.
        QDir part(m_part);
        for (const QString& name : part.entryList(QDir::Files | QDir::Hidden))
            part.remove(name);
        if (p.state != JobState::Done)
            p.files.clear();
    }

    void Finish() override {}

  private:
    ShardUnitRecord Record(int i, JournalState state) const
    {
        ShardUnitRecord r;
        r.number = m_units[i].number;
        r.name = m_units[i].name;
        r.digest = m_units[i].digest;
        r.state = state;
        return r;
    }

    // Renames the unit's files into the output folder, its video files last; a failure turns p failed.
    void Place(JobProgress& p)
    {
        QStringList names = QDir(m_part).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& output : p.outputs) {
            names.removeAll(QFileInfo(output).fileName());
            names << QFileInfo(output).fileName();
        }
        for (const QString& name : names) {
            const QString reason = RenameError(m_part + u'/' + name, m_dir + u'/' + name);
            if (!reason.isEmpty()) {
                p.state = JobState::Failed;
                p.error = kErrSave;
                p.message = ErrorCaption(kErrSave) + QStringLiteral(" - ") + GetErrorText(kErrSave);
                p.cause = QStringLiteral("output folder %1: %2").arg(m_dir, reason);
                return;
            }
        }
        MoveNames(m_dir, p);
    }

    QString m_dir;
    QString m_part;
    CShardJournal& m_journal;
    QList<BatchUnit> m_units;
    QList<JobProgress> m_list;
};

// The folders an earlier run of this shard left in DIR/.vistrel when it was killed.
void RemoveLeftParts(const QString& dir, const Shard& shard)
{
    QDir folder(ShardFolder(dir));
    for (const QString& name :
         folder.entryList({ShardPartPrefix(shard) + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(folder.filePath(name)).removeRecursively();
}

JobProgress Kept(const ShardUnitRecord& r, const QString& dir, JobProgress p)
{
    p.state = JobState::Kept;
    for (const QString& name : r.outputs)
        p.outputs << dir + u'/' + name;
    for (JobImages i : r.images) {
        i.first = dir + u'/' + i.first;
        i.last = dir + u'/' + i.last;
        p.images << i;
    }
    return p;
}

JobProgress FailedBefore(const ShardUnitRecord& r, JobProgress p)
{
    p.state = JobState::Failed;
    p.error = r.error;
    p.message = r.message;
    p.cause = r.cause;
    return p;
}

} // namespace

int RunShard(const BatchOptions& o, const Shard& shard, const QList<BatchUnit>& units, CEndCommands& ends)
{
    InstallInterruptHandlers();
    const QString& dir = o.out;
    QDir().mkpath(dir);
    const ShardJournals before = ReadShardJournals(dir);
    CShardJournal journal(dir, shard);
    journal.Start(units, o.OutputArguments());
    if (!journal.Good()) {
        std::fprintf(stderr, "vistrel-cli: cannot write the shard's journal %s\n",
                     QFile::encodeName(journal.Path()).constData());
        return 1;
    }
    // Only one process runs a shard at a time (the scheduler's index): whatever an earlier one left
    // is stale.
    RemoveLeftParts(dir, shard);
    BatchOptions staged = o;
    staged.out = ShardFolder(dir) + u'/' + ShardPartPrefix(shard) +
                 QStringLiteral("%1-%2").arg(QSysInfo::machineHostName()).arg(::getpid());
    CShardRecord record(dir, staged.out, journal);

    const QList<int> shards = UnitShards(units, shard.count, !o.images.isEmpty());
    const int count = static_cast<int>(shards.count(shard.index));
    CProgressDisplay display(o.progress, isatty(2) != 0);
    int failedBefore = 0;
    int index = 0;
    bool toRun = false;
    for (int i = 0; i < units.size(); ++i) {
        if (shards[i] != shard.index)
            continue;
        JobProgress p;
        p.job = units[i].number;
        p.index = ++index;
        p.count = count;
        p.project = units[i].project;
        const auto last = before.latest.constFind(units[i].digest);
        if (!o.force && last != before.latest.constEnd() && FilesInPlace(*last, dir)) {
            p = Kept(*last, dir, p);
            display.Finish(p);
            ends.Count(p);
        } else if (o.resume && last != before.latest.constEnd() && last->state == JournalState::Failed) {
            ++failedBefore;
            p = FailedBefore(*last, p);
            display.Finish(p);
            ends.Count(p);
        } else {
            record.Add(units[i], p);
            toRun = true;
        }
    }
    int status = toRun ? RunHere(staged, record, ends) : 0;
    QDir(staged.out).removeRecursively();
    if (status == 0 && (failedBefore > 0 || !journal.Good()))
        status = 1;
    if (!journal.Good())
        std::fprintf(stderr, "vistrel-cli: the shard's journal %s could not be written whole\n",
                     QFile::encodeName(journal.Path()).constData());
    return status;
}
