// --status DIR [--json]: every shard's journal in DIR (ShardJournal.h) merged into one table of the
// batch that started last there: each unit done (its files in DIR), running (on which host, in
// which process; "interrupted" when that process was on this host and is gone), failed (with its
// error) or not started. Text on stdout, or with --json one JSON object a line: number, project,
// state ("done", "running", "interrupted", "failed", "not started"), shard, host, pid, and outputs
// and images, or error, message and cause. UI thread only.
#pragma once

#include <QString>

// The exit status: 0 when every unit is done, 1 when one is not, 3 when DIR holds no journal.
int ShowShardStatus(const QString& dir, bool json);
