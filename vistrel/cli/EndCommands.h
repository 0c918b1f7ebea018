// --on-done CMD and --on-batch-done CMD (EndCommand.h): the command run after each project that this
// batch runs, and the one run once when the batch ends, told the counts of its projects. A command
// that fails is reported through the given function and changes no exit status. UI thread only.
#pragma once

#include <QString>

#include <functional>

struct JobProgress;

class CEndCommands
{
  public:
    using Report = std::function<void(const QString& line)>;

    CEndCommands(QString onDone, QString onBatchDone);

    // A project ran and ended (done, failed or interrupted) with its files where they stay: it is
    // counted and --on-done runs.
    void ProjectEnded(const JobProgress& progress, const Report& report);
    // A project that ended before and is not run again (a shard's unit kept or failed before): it is
    // counted only.
    void Count(const JobProgress& progress);
    // The batch ended with this exit status: --on-batch-done runs.
    void BatchEnded(int exitStatus, const Report& report) const;

  private:
    QString m_onDone;
    QString m_onBatchDone;
    int m_done = 0;
    int m_failed = 0;
};
