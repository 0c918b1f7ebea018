// The command a user has run when a batch project ends or a whole batch ends (vistrel-cli --on-done
// and --on-batch-done, the two command fields of the batch dialog).
//
// The command line is split into a program and its arguments as QProcess::splitCommand splits it
// (double quotes group words, and a tripled quote inside them is one literal quote) and the program
// is started directly, without a shell: ";", "|", "$(...)" and the like reach it as they stand. It
// inherits this process's environment plus variables that describe the outcome:
//
//   after a project  VISTREL_STATUS       "done", "failed" or "interrupted"
//                    VISTREL_ERROR        the error number, 0 unless failed
//                    VISTREL_PROJECT      the project file
//                    VISTREL_OUTPUT_COUNT how many files it wrote; VISTREL_OUTPUT_1 ... _N each of
//                                         them (its video files, then every image file in order)
//                    VISTREL_OUTPUTS      the same paths, one a line
//                    VISTREL_OUTPUTS_FILE a file of those lines, removed when the command ends
//                   The numbered variables and VISTREL_OUTPUTS are left out when the paths take more
//                   than kOutputsInEnvironment bytes: the system limits one variable to 128 KiB, and
//                   a long image sequence would keep the command from starting.
//   after a batch    VISTREL_STATUS       "done" (every project succeeded), "failed" (one failed) or
//                                         "interrupted" (stopped by a signal or Bat Stop)
//                    VISTREL_DONE_COUNT, VISTREL_FAILED_COUNT  projects that succeeded and failed
//                    VISTREL_EXIT_STATUS  the batch's exit status (0, 1, 130 or 143)
//
// A command that cannot start, exits with a status other than 0 or is killed is a failure the caller
// reports once; it changes nothing of the batch. The caller waits for it without handling events, so
// nothing of the batch moves on meanwhile. Needs a QCoreApplication. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

// How a project of a batch ended.
struct ProjectEnd {
    QString status; // "done", "failed" or "interrupted"
    int error = 0;
    QString project;
    QStringList outputs;
};

// How a batch ended.
struct BatchEnd {
    QString status; // "done", "failed" or "interrupted"
    int done = 0;
    int failed = 0;
    int exitStatus = 0;
};

constexpr int kOutputsInEnvironment = 64 * 1024;

// The batch's status word for its exit status.
QString BatchStatusOf(int exitStatus);

// Runs command with the outcome's environment and waits for it to end. Empty when it exited with
// status 0, otherwise the line that reports the failure, naming the command and the reason.
QString RunEndCommand(const QString& command, const ProjectEnd& end);
QString RunEndCommand(const QString& command, const BatchEnd& end);
