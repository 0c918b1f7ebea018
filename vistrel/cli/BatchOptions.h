// The options of the batch command line (see CommandLineInfo.cpp for their help text) and their
// parsing. Paths are made absolute against the working folder as they are read.
#pragma once

#include "ProgressDisplay.h"

#include <QStringList>

struct BatchOptions {
    int jobs = 1;
    int threads = 0; // 0: one per core
    QString out;
    QStringList images;
    int interval = 0;  // 0: the stored setting
    bool video = true; // false: --video none, no AVI or WMV
    int firstNumber = 1;
    bool logProgram = false;
    ProgressMode progress = ProgressMode::Text;
    QStringList projects;
    bool resume = false; // --resume: the unfinished batch of the journal, no projects given
    bool journal = true; // false: --no-journal, as the processes of --jobs run
    QString to;          // "mp4" or "mkv": the arguments are sources, each written as one such file
    QStringList sources; // with --to
    // A share of the batch for one worker of a scheduler (ShardChoice.h): "K/N", "auto" or empty.
    QString shard;
    int shardCount = 0;  // --shard-count, the N of --shard auto
    bool force = false;  // --force: a shard redoes units that finished before
    bool plan = false;   // --plan: print the units instead of running them
    bool json = false;   // --json: --plan and --status in JSON lines
    QString status;      // --status DIR: the shards' journals in DIR as one table
    QString onDone;      // --on-done CMD: run after each project (EndCommand.h)
    QString onBatchDone; // --on-batch-done CMD: run once when the batch ends

    // The arguments that give a process of --jobs the same choices (without the projects or
    // sources, the progress form and the first number).
    QStringList SharedArguments() const;
    // Those of them that decide what the output files hold (not --threads or --log-program).
    QStringList OutputArguments() const;
};

// False on a usage error.
bool ParseBatchOptions(const QStringList& args, BatchOptions& options);
