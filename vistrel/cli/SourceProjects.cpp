#include "SourceProjects.h"

#include "Info.h"
#include "ProjectFile.h"
#include "SplitVobSeries.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace
{

bool IsFirstTitlePart(const QString& source)
{
    static const QRegularExpression name(QStringLiteral("^VTS_\\d\\d_1\\.VOB$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(QFileInfo(source).fileName()).hasMatch();
}

} // namespace

QStringList WriteSourceProjects(const QStringList& sources, const QString& container, const QString& folder)
{
    const CInfo stored(TRUE);
    Mp4Choice choice = stored.m_mp4;
    choice.container = container == QLatin1String("mkv") ? Mp4Choice::kMatroska : Mp4Choice::kMp4;
    QStringList projects;
    for (int i = 0; i < sources.size(); ++i) {
        const std::wstring source = sources[i].toStdWString();
        CProjectFile project;
        if (IsFirstTitlePart(sources[i]))
            project.sources = SplitVobSeries(source);
        // A missing source stays named: its project fails in the batch with the file's reason.
        if (project.sources.empty())
            project.sources.push_back(source);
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
