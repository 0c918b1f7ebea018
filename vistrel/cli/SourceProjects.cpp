#include "SourceProjects.h"

#include "BatchJournal.h"
#include "Info.h"
#include "ProjectFile.h"
#include "SplitVobSeries.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QLatin1String kFolderPrefix("to-projects-");

} // namespace

QStringList WriteSourceProjects(const QStringList& sources, const QString& container, const QString& folder)
{
    const CInfo stored(TRUE);
    Mp4Choice choice = stored.m_mp4;
    choice.container = container == QLatin1String("mkv") ? Mp4Choice::kMatroska : Mp4Choice::kMp4;
    std::vector<std::wstring> names;
    for (const QString& source : sources)
        names.push_back(source.toStdWString());
    // A missing source stays named: its project fails in the batch with the file's reason.
    const std::vector<std::vector<std::wstring>> projectSources = ProjectSources(names);
    QStringList projects;
    for (int i = 0; i < sources.size(); ++i) {
        CProjectFile project;
        project.sources = projectSources[static_cast<std::size_t>(i)];
        if (project.sources.empty())
            continue;
        project.dstName = QFileInfo(sources[i]).completeBaseName().toStdWString() + choice.Extension();
        project.outMp4 = true;
        project.mp4 = choice;
        const QString path = folder + QStringLiteral("/%1_%2.ini")
                                          .arg(i + 1, 4, 10, QLatin1Char('0'))
                                          .arg(QFileInfo(sources[i]).completeBaseName());
        if (!WriteProjectFile(path.toStdWString(), project, ProjectWriter::Plandeck, nullptr))
            return {};
        projects << path;
    }
    return projects;
}

QString SourceProjectsFolderTemplate()
{
    const QString parent = QFileInfo(BatchJournalPath()).absolutePath();
    QDir().mkpath(parent);
    return parent + QLatin1Char('/') + kFolderPrefix + QStringLiteral("XXXXXX");
}

void RemoveSourceProjectsOf(const BatchJournal& journal)
{
    if (journal.projects.isEmpty())
        return;
    const QFileInfo folder(QFileInfo(journal.projects[0].project).absolutePath());
    // Only a folder this program made beside the journal: a user's own projects stay.
    if (folder.fileName().startsWith(kFolderPrefix) &&
        folder.absolutePath() == QFileInfo(QFileInfo(BatchJournalPath()).absolutePath()).absoluteFilePath())
        QDir(folder.absoluteFilePath()).removeRecursively();
}
