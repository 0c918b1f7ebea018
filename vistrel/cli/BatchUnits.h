// The units of a batch: one per project, in the order given (a split VOB series is one project, so
// it stays in one unit). A unit's batch number, and with it the names of its files, follow from its
// place alone, so any worker that runs it writes the same files. Needs the application profile.
// UI thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct BatchOptions;

struct BatchUnit {
    int place = 0;  // from 0, in the order given
    int number = 0; // its batch number, the one of its "Enc%04d_" names
    QString project;
    QString name;      // what it is called: the project, or with --to its source
    QString imageStem; // its first source's name without extension, which its image files carry
    QString video;     // the name of its AVI, WMV, MP4 or Matroska file; empty with --video none
    QString digest;    // of the project's content, the number and the options that decide the files
};

// The units of the projects (names: what each is called, the projects themselves when empty),
// numbered from the options' first number. A project that cannot be read is still a unit: running it
// fails with the reason.
QList<BatchUnit> MakeBatchUnits(const QStringList& projects, const QStringList& names,
                                const BatchOptions& options);

// The stem of a project's first source, which its image names carry; empty when it names none.
QString ProjectImageStem(const QString& project);

// The shard of each unit: its place modulo N, except that units whose image files take the same
// names go with the first of them, so one worker writes those names in batch order as a single run
// does. Every worker computes the same.
QList<int> UnitShards(const QList<BatchUnit>& units, int shardCount, bool images);
