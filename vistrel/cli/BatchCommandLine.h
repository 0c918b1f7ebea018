// The command line's batch mode: `vistrel-cli [options] PROJECT.ini...` (or `vistrel --batch ...`)
// runs the projects one after another through the controller with the headless host, as the batch
// dialog does, showing progress and the files written on stderr (BatchOptions.h, ProgressDisplay.h;
// the options' help is CommandLineInfo.cpp). SIGINT and SIGTERM act as Bat Stop.
//
// Every batch is recorded in the journal (BatchJournal.h); `--resume` runs the unfinished one again
// from where it stopped, with its numbering. `--shard K/N|auto` runs one worker's share of a batch
// into a shared folder (ShardRun.h), `--plan` prints the batch's units (BatchPlan.h) and `--status
// DIR` the shards' journals (ShardStatus.h), each with its exit status.
//
// Exit status: 0 when every project succeeded, 1 when one failed, 2 for a usage error, 3 when there
// is no unfinished batch to resume, 130/143 when a signal stopped the batch. Needs a QCoreApplication. UI
// thread only.
#pragma once

#include <QStringList>

// True when the arguments (without the program name) ask for the batch mode.
bool IsBatchCommandLine(const QStringList& args);

// Runs the batch mode; the result is the process exit status.
int RunBatchCommandLine(const QStringList& args);
