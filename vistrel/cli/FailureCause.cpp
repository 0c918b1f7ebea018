#include "FailureCause.h"

#include "ProjectFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The reason a file cannot be opened for reading; empty when it can.
QString ReadError(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return {};
}

QString Named(const char* kind, const QString& path, const QString& reason)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(kind), path, reason);
}

} // namespace

QString FailureCause(const QString& project, const QString& outputFolder)
{
    if (const QString reason = ReadError(project); !reason.isEmpty())
        return Named("project", project, reason);
    const std::vector<std::wstring> sources = ReadProjectSources(project.toStdWString());
    if (sources.empty())
        return Named("project", project, QStringLiteral("names no source"));
    for (const std::wstring& source : sources) {
        const QString path = QString::fromStdWString(source);
        if (const QString reason = ReadError(path); !reason.isEmpty())
            return Named("source", path, reason);
    }
    if (!outputFolder.isEmpty() && ::access(outputFolder.toLocal8Bit().constData(), W_OK) != 0)
        return Named("output folder", outputFolder, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}
