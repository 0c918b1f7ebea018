#include "PlandeckProjects.h"

#include "Info.h"
#include "ProjectFile.h"
#include "EncAVISetting.h"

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

int WritePlandeckProjects(const CPlandeckRun& run, const CInfo& wmv, const CEncAVISetting& avi)
{
    const bool outAvi = run.extension == QLatin1String(".avi");
    int written = 0;
    for (int i = 0; i < run.sources.size(); ++i) {
        CProjectFile project;
        project.sources = {run.sources[i].toStdWString()};
        project.dstName = PlandeckOutputPath(run, i).toStdWString();
        project.outAvi = outAvi;
        project.wmvVer = wmv.m_nWMV;
        project.wmv4 = wmv.m_nWMV4;
        project.wmv7 = wmv.m_nWMV7;
        project.wmv8 = wmv.m_nWMV8;
        project.wmvPrx = wmv.m_strPRX;
        project.wmv2Pass = wmv.m_nWMV2Pass;
        if (outAvi)
            project.SetAvi(avi);
        if (WriteProjectFile(PlandeckProjectPath(run, i).toStdWString(), project, ProjectWriter::Plandeck,
                             outAvi ? &avi : nullptr))
            ++written;
    }
    return written;
}
