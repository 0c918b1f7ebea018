// JobProgress: where one batch project stands, as the command line shows it: a text line for people
// and one JSON object per line for programs (--progress json, and what the processes of --jobs
// hand to the process that started them).
//
// JSON fields: job (the batch number), project, pictures, damaged (damaged packets of a transport
// stream, when there were any), total (estimated from the position in the stream; 0 while unknown), fps,
// elapsed and remaining (seconds), state ("running", "done", "failed", "interrupted", "skipped", or "kept": a
// shard's unit that finished before and is left alone), outputs (the AVI or WMV files written), images (per
// type: count, first, last), files (in a closing record: every file written, the video files and then each
// image file) and, for a failure, error (the number), message and cause (which file and
// why, when known).
#pragma once

#include "BatchJournal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct StatusInputs;

enum class JobState { Running, Done, Failed, Interrupted, Skipped, Kept };

using JobImages = JournalImages;

struct JobProgress {
    int job = 0;   // batch number
    int index = 0; // place in this run's list, from 1
    int count = 0; // projects in this run
    QString project;
    int pictures = 0;
    int damaged = 0; // damaged packets of the source, skipped or concealed
    int total = 0;
    double fps = 0.0;
    double elapsed = 0.0;
    unsigned int remaining = 0;
    JobState state = JobState::Running;
    QStringList outputs;
    QList<JobImages> images;
    QStringList files; // every file written: outputs, then each image file by type
    int error = 0;
    QString message;
    QString cause;

    // The picture counts and times of a status report.
    void TakeStatus(const StatusInputs& status);
};

// One JSON object, no line break inside, ending in '\n'.
QByteArray ToJsonLine(const JobProgress& progress);
// Reads a line written by ToJsonLine (index and count are left alone); false for anything else.
bool FromJsonLine(const QByteArray& line, JobProgress& progress);

// "[2/3] b.ini: 120 pictures of about 180, 45.2 fps, elapsed 00:00:02, remaining 00:00:01"
QString RunningLine(const JobProgress& progress);
// The closing line of a job, then one line per file it wrote ("    wrote PATH", image sequences as a
// count with the first and the last path) and, for a failure, the cause.
QStringList OutcomeLines(const JobProgress& progress);
// The line that closes a batch ended by a signal ("SIGINT", "SIGTERM").
QString InterruptedLine(const char* signalName);
