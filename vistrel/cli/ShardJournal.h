// The journals of a batch run as shards: each shard keeps its own, DIR/.vistrel/journal-K-of-N.jsonl
// beside the outputs in DIR, which only that shard's one process writes. It is append-only, one JSON
// object per line, each line written whole with one write and synced, so no lock is needed across
// the machines that share DIR; a line cut short by a crash is skipped when read.
//
// A shard's run begins with a start record (its shard, the batch's digest and every unit of the
// batch: number, name, digest), then one unit record per change: running (with the host, the
// process and the folder it writes into), done (the names of the files it placed in DIR) or failed
// (error number, message, cause). Units are known by their digest (BatchUnits.h). Reading merges
// every journal in DIR: the latest record of each unit wins. UI thread only.
#pragma once

#include "BatchJournal.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct BatchUnit;
struct Shard;

struct ShardUnitRecord {
    qint64 time = 0; // ms since the epoch
    int number = 0;
    QString name;
    QString digest;
    JournalState state = JournalState::Pending;
    QString shard; // "K/N" of the journal it came from
    QString host;
    qint64 pid = 0;
    QString part;                // running: the folder in DIR/.vistrel its files are written into
    QStringList outputs;         // done: file names in DIR
    QList<JournalImages> images; // done: first and last as names in DIR
    int error = 0;               // failed
    QString message;
    QString cause;
};

struct ShardStart {
    qint64 time = 0;
    QString shard;
    QString batch;                // digest of the batch's unit digests
    QList<ShardUnitRecord> units; // number, name and digest of every unit, in batch order
    QStringList options;          // the options that decide the files
};

struct ShardJournals {
    QList<ShardStart> starts;               // every journal's, oldest first
    QHash<QString, ShardUnitRecord> latest; // by unit digest
};

// DIR/.vistrel: the journals and the folders being written.
QString ShardFolder(const QString& dir);
QString ShardJournalPath(const QString& dir, const Shard& shard);
// The name prefix of the folders in ShardFolder(dir) that a shard writes into: "part-K-of-N-".
QString ShardPartPrefix(const Shard& shard);
QString BatchDigest(const QList<BatchUnit>& units);

// Every journal in DIR merged; empty when there is none.
ShardJournals ReadShardJournals(const QString& dir);

// True when the record is a done unit whose files are all in DIR.
bool FilesInPlace(const ShardUnitRecord& record, const QString& dir);

// Appends records to one shard's journal.
class CShardJournal
{
  public:
    CShardJournal(const QString& dir, const Shard& shard);
    ~CShardJournal();
    CShardJournal(const CShardJournal&) = delete;
    CShardJournal& operator=(const CShardJournal&) = delete;

    // False when the journal cannot be opened or a line could not be written whole.
    bool Good() const { return m_fd >= 0 && !m_failed; }
    const QString& Path() const { return m_path; }

    void Start(const QList<BatchUnit>& units, const QStringList& options);
    void Append(ShardUnitRecord record);

  private:
    void Write(QJsonObject line);

    QString m_path;
    QString m_shard;
    int m_fd = -1;
    bool m_failed = false;
};
