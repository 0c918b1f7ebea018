// --jobs N: runs each project in its own process of this program, at most N at a time, numbered
// as in one batch so the "Enc%04d_" names stay unique. The processes report in JSON lines
// (JobProgress.h) on their stderr, which this process reads and shows in its own progress form;
// their other lines are passed on. SIGINT and SIGTERM are passed on to the running processes,
// which stop as Bat Stop does; projects not yet started are skipped. This process keeps the journal
// of the batch, the others none, and runs the end commands with what the processes report.
//
// Needs a QCoreApplication. UI thread only.
#pragma once

class CBatchJournalWriter;
class CEndCommands;
struct BatchOptions;

// Runs the journal's remaining projects, each project's end told to ends. The exit status of the whole
// batch: 0, 1 when a project failed, 130/143 when interrupted.
int RunInProcesses(const BatchOptions& options, CBatchJournalWriter& journal, CEndCommands& ends);
