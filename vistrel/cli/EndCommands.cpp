#include "EndCommands.h"

#include "EndCommand.h"
#include "JobProgress.h"

#include <utility>

namespace
{

QString StatusOf(JobState state)
{
    switch (state) {
    case JobState::Done:
    case JobState::Kept:
        return QStringLiteral("done");
    case JobState::Failed:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("interrupted");
    }
}

// Reports the failure of a command that ran.
void Reported(const QString& failure, const CEndCommands::Report& report)
{
    if (!failure.isEmpty())
        report(QStringLiteral("vistrel-cli: ") + failure);
}

} // namespace

CEndCommands::CEndCommands(QString onDone, QString onBatchDone)
    : m_onDone(std::move(onDone)), m_onBatchDone(std::move(onBatchDone))
{
}

void CEndCommands::ProjectEnded(const JobProgress& p, const Report& report)
{
    Count(p);
    if (m_onDone.isEmpty())
        return;
    ProjectEnd end;
    end.status = StatusOf(p.state);
    end.error = p.error;
    end.project = p.project;
    end.outputs = p.files;
    Reported(RunEndCommand(m_onDone, end), report);
}

void CEndCommands::Count(const JobProgress& p)
{
    m_done += p.state == JobState::Done || p.state == JobState::Kept ? 1 : 0;
    m_failed += p.state == JobState::Failed ? 1 : 0;
}

void CEndCommands::BatchEnded(int exitStatus, const Report& report) const
{
    if (m_onBatchDone.isEmpty())
        return;
    BatchEnd end;
    end.status = BatchStatusOf(exitStatus);
    end.done = m_done;
    end.failed = m_failed;
    end.exitStatus = exitStatus;
    Reported(RunEndCommand(m_onBatchDone, end), report);
}
