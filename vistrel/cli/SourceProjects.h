// `--to mp4|mkv SOURCE...`: one project per source that writes it as MP4 or Matroska with the stored
// MP4 settings, so the sources run through the batch like any projects. A source named VTS_xx_1.VOB
// (any letter case) brings the rest of its split VOB series, and a source that is one of those parts
// makes no project of its own (ProjectSources in SplitVobSeries.h), as in Plandeck. Needs the
// application profile. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

struct BatchJournal;

// Writes the projects into folder, numbered by the place of their source in the list; their paths, or
// an empty list when one cannot be written. container: "mp4" or "mkv".
QStringList WriteSourceProjects(const QStringList& sources, const QString& container, const QString& folder);

// The projects of a batch that keeps a journal stay beside it in a folder of their own until the
// batch finishes, so that a resume finds them. The QTemporaryDir template of such a folder (its
// parent is made).
QString SourceProjectsFolderTemplate();
// Removes the folder of the journal's projects when they are such projects.
void RemoveSourceProjectsOf(const BatchJournal& journal);
