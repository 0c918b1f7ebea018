// Which share of a batch one worker of a scheduler runs: `--shard K/N` takes the units whose place
// in the batch is K modulo N (BatchUnits.h); `--shard auto` reads K and N from the environment of
// the job engine that started the worker. Pure functions, any thread.
#pragma once

#include <QProcessEnvironment>
#include <QString>

struct Shard {
    int index = 0; // K, from 0
    int count = 1; // N
};

// "K/N" with 0 <= K < N.
bool ParseShard(const QString& text, Shard& shard);

// --shard auto: a Slurm job array (SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT; the array is
// numbered from 0), or a Kubernetes Indexed Job (JOB_COMPLETION_INDEX) whose N, which the
// environment does not hold, comes from --shard-count. count, when above 0, gives N in either case
// (a single task of an array submitted again). False with the reason in why.
bool ShardFromEnvironment(const QProcessEnvironment& env, int count, Shard& shard, QString& why);

// SLURM_CPUS_PER_TASK: the threads a worker was given; 0 when not set.
int SchedulerThreads(const QProcessEnvironment& env);
