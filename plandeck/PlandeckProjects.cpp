#include "PlandeckProjects.h"

#include "EncAVISetting.h"
#include "Info.h"
#include "ProjectFile.h"
#include "SplitVobSeries.h"

#include <QFileInfo>

namespace
{

QString NumberedName(const CPlandeckRun& run, int i)
{
    return QString::asprintf("%04d_", i) + QFileInfo(run.sources[i]).completeBaseName();
}

} // namespace

QString PlandeckProjectPath(const CPlandeckRun& run, int i)
{
    return run.projectFolder + QLatin1Char('/') + NumberedName(run, i) + QStringLiteral(".ini");
}

QString PlandeckOutputPath(const CPlandeckRun& run, int i)
{
    return run.encodeFolder + QLatin1Char('/') + NumberedName(run, i) + run.extension;
}

int WritePlandeckProjects(const CPlandeckRun& run, const CInfo& settings, const CEncAVISetting& avi)
{
    const bool outAvi = run.extension == QLatin1String(".avi");
    const bool matroska = run.extension == QLatin1String(".mkv");
    const bool outMp4 = matroska || run.extension == QLatin1String(".mp4");
    std::vector<std::wstring> sources;
    for (const QString& source : run.sources)
        sources.push_back(source.toStdWString());
    const std::vector<std::vector<std::wstring>> projectSources = ProjectSources(sources);
    int written = 0;
    for (int i = 0; i < run.sources.size(); ++i) {
        CProjectFile project;
        project.sources = projectSources[static_cast<std::size_t>(i)];
        if (project.sources.empty())
            continue;
        project.dstName = PlandeckOutputPath(run, i).toStdWString();
        project.outAvi = outAvi;
        project.outMp4 = outMp4;
        project.wmv = settings.m_wmv;
        project.mp4 = settings.m_mp4;
        project.mp4.container = matroska ? Mp4Choice::kMatroska : Mp4Choice::kMp4;
        if (outAvi)
            project.SetAvi(avi);
        if (WriteProjectFile(PlandeckProjectPath(run, i).toStdWString(), project, ProjectWriter::Plandeck,
                             outAvi ? &avi : nullptr))
            ++written;
    }
    return written;
}
