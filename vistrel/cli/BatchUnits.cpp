#include "BatchUnits.h"

#include "BatchOptions.h"
#include "ProjectFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <string>
#include <vector>

namespace
{

QString Digest(const QString& project, int number, const QStringList& options)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile file(project);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(file.readAll());
    hash.addData(QByteArray(1, '\0') + QByteArray::number(number));
    for (const QString& option : options)
        hash.addData(QByteArray(1, '\0') + option.toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// The extension of the project's video file: ".avi", ".wmv", ".mp4" or ".mkv".
QString VideoExtension(const QString& project)
{
    const CProjectFile p = ReadProjectFile(project.toStdWString(), CProjectDefaults{});
    if (p.outAvi)
        return QStringLiteral(".avi");
    return p.outMp4 ? QString::fromStdWString(p.mp4.Extension()) : QStringLiteral(".wmv");
}

} // namespace

QString ProjectImageStem(const QString& project)
{
    const std::vector<std::wstring> sources = ReadProjectSources(project.toStdWString());
    return sources.empty() ? QString() : QFileInfo(QString::fromStdWString(sources[0])).completeBaseName();
}

QList<BatchUnit> MakeBatchUnits(const QStringList& projects, const QStringList& names, const BatchOptions& o)
{
    const QStringList options = o.OutputArguments();
    QList<BatchUnit> units;
    for (int i = 0; i < projects.size(); ++i) {
        BatchUnit u;
        u.place = i;
        u.number = o.firstNumber + i;
        u.project = projects[i];
        u.name = names.isEmpty() ? projects[i] : names[i];
        u.imageStem = ProjectImageStem(u.project);
        if (o.video && !u.imageStem.isEmpty())
            u.video = QString::asprintf("Enc%04d_", u.number) + u.imageStem + VideoExtension(u.project);
        u.digest = Digest(u.project, u.number, options);
        units << u;
    }
    return units;
}

QList<int> UnitShards(const QList<BatchUnit>& units, int shardCount, bool images)
{
    QHash<QString, int> firstWithStem;
    QList<int> shards;
    for (const BatchUnit& u : units) {
        int place = u.place;
        if (images && !u.imageStem.isEmpty())
            place = *firstWithStem.insert(u.imageStem, firstWithStem.value(u.imageStem, u.place));
        shards << place % shardCount;
    }
    return shards;
}
