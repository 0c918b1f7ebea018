// The command line's batch mode: `vistrel --batch [options] PROJECT.ini...` runs the projects one
// after another through the controller with the headless host, as the batch dialog does, printing a
// progress line on stderr (rewritten in place on a terminal; one closing line per project
// otherwise) and the log lines. Exit status 0 only when every project succeeded.
//
// Options:
//   --jobs N           up to N projects at once, each in its own process (numbered as in one batch,
//                      so the "Enc%04d_" names stay unique)
//   --out DIR          output folder for this run (the stored setting is left as it was)
//   --images LIST      also write image sequences: any of jpg,bmp,tif,png, comma separated
//   --interval N       image output interval for this run
//   --first-number N   batch number of the first project (default 1)
//   --no-log-program   log lines go to stderr only, the log program is not started
//   --quiet            no progress line (used for the processes of --jobs)
//
// Needs a QCoreApplication. UI thread only.
#pragma once

#include <QStringList>

// True when the arguments (without the program name) ask for the batch mode.
bool IsBatchCommandLine(const QStringList& args);

// Runs the batch mode; the result is the process exit status (2 for a usage error).
int RunBatchCommandLine(const QStringList& args);
