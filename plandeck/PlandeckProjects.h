// Writing Plandeck's projects: one project file per source, all with the same output kind and the
// same encoder settings, in the format Vistrel's batch runs.
//
// Source i (from 0, in list order) gives projectFolder + "/" + "%04d_" + title + ".ini", whose output is
// encodeFolder + "/" + the same name + extension; title is the source's file name without folder and
// extension. The separator is always inserted. Every project carries [SRC] with the source, followed by
// the rest of its series when it is a title's first part, [DST] and [WMV]; a source that is a following
// part of another source's series makes no project and leaves its number unused (ProjectSources in
// SplitVobSeries.h);
// when extension is exactly ".mp4" or ".mkv" also [MP4] with the settings' MP4 choice (the container
// following the extension); when it is exactly ".avi" also [AVI] and [ACM] naming the shared side files
// "Video.iniVid" and "Audio.iniVid" in the project folder, which are rewritten with each project. A project
// or side file that cannot be written is skipped.
#pragma once

#include <QString>
#include <QStringList>

class CEncAVISetting;
class CInfo;

struct CPlandeckRun {
    QStringList sources;
    QString encodeFolder;
    QString projectFolder;
    QString extension; // ".avi", ".wmv", ".mp4" or ".mkv"
};

// The project file and output names of source i.
QString PlandeckProjectPath(const CPlandeckRun& run, int i);
QString PlandeckOutputPath(const CPlandeckRun& run, int i);

// Returns how many project files were written.
// settings gives the WMV and MP4 choices.
int WritePlandeckProjects(const CPlandeckRun& run, const CInfo& settings, const CEncAVISetting& avi);
