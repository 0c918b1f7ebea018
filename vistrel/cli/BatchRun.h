// Running a batch's projects one after another in this process, through the controller with the
// headless host, as the batch dialog does. Whoever keeps the batch's record (the batch journal, or a
// shard's journal beside its outputs) gives the projects and hears of each start and end.
//
// Needs a QCoreApplication and the application profile. UI thread only.
#pragma once

#include "JobProgress.h"

#include <QList>

struct BatchOptions;
class CBatchJournalWriter;
class CEndCommands;

class IBatchRecord
{
  public:
    virtual ~IBatchRecord() = default;
    // The projects to run, in order: job (batch number), index, count and project set.
    virtual QList<JobProgress> ToRun() const = 0;
    // The i-th of them starts.
    virtual void Running(int i) = 0;
    // It ended: done, failed, or interrupted by a signal (which leaves it unfinished). The files a
    // done project wrote may move; progress then names them where they are, or turns failed.
    virtual void Ended(int i, JobProgress& progress) = 0;
    // Every project ran (no signal stopped the batch).
    virtual void Finish() = 0;
};

// The batch journal's remaining projects as such a record.
class CJournalRecord : public IBatchRecord
{
  public:
    explicit CJournalRecord(CBatchJournalWriter& journal);
    QList<JobProgress> ToRun() const override;
    void Running(int i) override;
    void Ended(int i, JobProgress& progress) override;
    void Finish() override;

  private:
    CBatchJournalWriter& m_journal;
    QList<int> m_places;
};

// Runs the record's projects here with the options' outputs, threads and progress, each project's end
// told to ends. The exit status: 0, 1 when a project failed, 130/143 when a signal stopped the batch.
int RunHere(const BatchOptions& options, IBatchRecord& record, CEndCommands& ends);
