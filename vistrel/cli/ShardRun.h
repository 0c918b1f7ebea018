// --shard K/N: one worker's share of a batch (ShardChoice.h, BatchUnits.h), run in this process
// into the output folder DIR that the workers share.
//
// Each unit writes into a folder of this process's own in DIR/.vistrel and, when it succeeded, its
// files are renamed into DIR (its video file last): a reader never sees a half file under its final
// name, and as every name belongs to one unit, two workers never write the same file. The shard's
// journal (ShardJournal.h) records every unit. A unit that some journal in DIR records as done with
// the same digest, its files still in DIR, is left alone unless --force; with --resume a unit
// recorded as failed stays failed. A unit a signal cut short stays running in the journal and its
// files are dropped; the next run of the shard redoes it, and also removes what a killed run left
// in DIR/.vistrel.
//
// Needs a QCoreApplication and the application profile. UI thread only.
#pragma once

#include <QList>

class CEndCommands;
struct BatchOptions;
struct BatchUnit;
struct Shard;

// The exit status: 0 when every unit of the shard is done, 1 when one failed (or the journal cannot
// be written), 130/143 when a signal stopped it. Every unit's end, run or not, is told to ends.
int RunShard(const BatchOptions& options, const Shard& shard, const QList<BatchUnit>& units,
             CEndCommands& ends);
