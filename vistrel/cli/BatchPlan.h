// --plan [--json]: the units of a batch in order (BatchUnits.h), each with its batch number, the
// files it will write in the output folder and an estimate of its pictures, and with --shard or
// --shard-count the shard that runs it. Text on stdout for people, or with --json one JSON object a
// line: unit (from 1), number, project, sources, shard (when asked), pictures, outputs and images
// (type, first name, interval). The estimate is the played bytes at the stream's stated bit rate,
// which for variable-rate video is its peak: a floor rather than a count. Needs the application
// profile. UI thread only.
#pragma once

#include <QList>

struct BatchOptions;
struct BatchUnit;

// shardCount 0: no shards asked for. The exit status: 0.
int ShowPlan(const BatchOptions& options, const QList<BatchUnit>& units, int shardCount, int onlyShard);
