#include "ShardJournal.h"

#include "BatchUnits.h"
#include "ShardChoice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace
{

QJsonObject UnitToJson(const ShardUnitRecord& r)
{
    QJsonObject o{{QStringLiteral("record"), QStringLiteral("unit")},
                  {QStringLiteral("time"), r.time},
                  {QStringLiteral("number"), r.number},
                  {QStringLiteral("name"), r.name},
                  {QStringLiteral("digest"), r.digest},
                  {QStringLiteral("state"), JournalStateName(r.state)},
                  {QStringLiteral("host"), r.host},
                  {QStringLiteral("pid"), r.pid}};
    if (r.state == JournalState::Running)
        o.insert(QStringLiteral("part"), r.part);
    if (r.state == JournalState::Done) {
        o.insert(QStringLiteral("outputs"), QJsonArray::fromStringList(r.outputs));
        o.insert(QStringLiteral("images"), ImagesToJson(r.images));
    }
    if (r.state == JournalState::Failed) {
        o.insert(QStringLiteral("error"), r.error);
        o.insert(QStringLiteral("message"), r.message);
        o.insert(QStringLiteral("cause"), r.cause);
    }
    return o;
}

bool UnitFromJson(const QJsonObject& o, ShardUnitRecord& r)
{
    r.time = o.value(QStringLiteral("time")).toInteger();
    r.number = o.value(QStringLiteral("number")).toInt();
    r.name = o.value(QStringLiteral("name")).toString();
    r.digest = o.value(QStringLiteral("digest")).toString();
    r.host = o.value(QStringLiteral("host")).toString();
    r.pid = o.value(QStringLiteral("pid")).toInteger();
    r.part = o.value(QStringLiteral("part")).toString();
    r.outputs = JsonStrings(o.value(QStringLiteral("outputs")));
    r.images = ImagesFromJson(o.value(QStringLiteral("images")).toArray());
    r.error = o.value(QStringLiteral("error")).toInt();
    r.message = o.value(QStringLiteral("message")).toString();
    r.cause = o.value(QStringLiteral("cause")).toString();
    if (!o.contains(QStringLiteral("state")))
        return !r.digest.isEmpty(); // a unit of a start record
    return !r.digest.isEmpty() && JournalStateFromName(o.value(QStringLiteral("state")).toString(), r.state);
}

// A name in DIR, never a path that leaves it.
bool InDir(const QString& dir, const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String("..") &&
           QFileInfo::exists(dir + u'/' + name);
}

void ReadJournal(const QString& path, const QString& shard, ShardJournals& journals)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        const QJsonDocument line = QJsonDocument::fromJson(file.readLine());
        if (!line.isObject())
            continue;
        const QJsonObject o = line.object();
        const QString kind = o.value(QStringLiteral("record")).toString();
        if (kind == QLatin1String("start")) {
            ShardStart start;
            start.time = o.value(QStringLiteral("time")).toInteger();
            start.shard = shard;
            start.batch = o.value(QStringLiteral("batch")).toString();
            start.options = JsonStrings(o.value(QStringLiteral("options")));
            for (const QJsonValue& v : o.value(QStringLiteral("units")).toArray()) {
                ShardUnitRecord u;
                if (UnitFromJson(v.toObject(), u))
                    start.units << u;
            }
            journals.starts << start;
            continue;
        }
        ShardUnitRecord r;
        if (kind != QLatin1String("unit") || !UnitFromJson(o, r))
            continue;
        r.shard = shard;
        const auto it = journals.latest.constFind(r.digest);
        if (it == journals.latest.constEnd() || it->time <= r.time)
            journals.latest.insert(r.digest, r);
    }
}

} // namespace

QString ShardFolder(const QString& dir)
{
    return dir + QStringLiteral("/.vistrel");
}

QString ShardJournalPath(const QString& dir, const Shard& shard)
{
    return ShardFolder(dir) + QStringLiteral("/journal-%1-of-%2.jsonl").arg(shard.index).arg(shard.count);
}

QString ShardPartPrefix(const Shard& shard)
{
    return QStringLiteral("part-%1-of-%2-").arg(shard.index).arg(shard.count);
}

QString BatchDigest(const QList<BatchUnit>& units)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const BatchUnit& u : units)
        hash.addData(u.digest.toLatin1());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

ShardJournals ReadShardJournals(const QString& dir)
{
    ShardJournals journals;
    const QStringList names =
        QDir(ShardFolder(dir)).entryList({QStringLiteral("journal-*-of-*.jsonl")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QString shard = name.mid(8, name.size() - 8 - 6); // "K-of-N"
        shard.replace(QStringLiteral("-of-"), QStringLiteral("/"));
        ReadJournal(ShardFolder(dir) + u'/' + name, shard, journals);
    }
    std::stable_sort(journals.starts.begin(), journals.starts.end(),
                     [](const ShardStart& a, const ShardStart& b) { return a.time < b.time; });
    return journals;
}

bool FilesInPlace(const ShardUnitRecord& r, const QString& dir)
{
    if (r.state != JournalState::Done)
        return false;
    for (const QString& name : r.outputs)
        if (!InDir(dir, name))
            return false;
    for (const JournalImages& i : r.images)
        if (!InDir(dir, i.first) || !InDir(dir, i.last))
            return false;
    return true;
}

CShardJournal::CShardJournal(const QString& dir, const Shard& shard)
    : m_path(ShardJournalPath(dir, shard)), m_shard(QStringLiteral("%1/%2").arg(shard.index).arg(shard.count))
{
    QDir().mkpath(ShardFolder(dir));
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A line a crash cut short is ended, so the next record starts a line of its own.
    char last = '\n';
    const off_t size = m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_END) : 0;
    if (size > 0 && ::pread(m_fd, &last, 1, size - 1) == 1 && last != '\n')
        m_failed = ::write(m_fd, "\n", 1) != 1;
}

CShardJournal::~CShardJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CShardJournal::Start(const QList<BatchUnit>& units, const QStringList& options)
{
    QJsonArray list;
    for (const BatchUnit& u : units)
        list.append(QJsonObject{{QStringLiteral("number"), u.number},
                                {QStringLiteral("name"), u.name},
                                {QStringLiteral("digest"), u.digest}});
    Write(QJsonObject{{QStringLiteral("record"), QStringLiteral("start")},
                      {QStringLiteral("host"), QSysInfo::machineHostName()},
                      {QStringLiteral("pid"), static_cast<qint64>(::getpid())},
                      {QStringLiteral("batch"), BatchDigest(units)},
                      {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                      {QStringLiteral("units"), list}});
}

void CShardJournal::Append(ShardUnitRecord record)
{
    record.host = QSysInfo::machineHostName();
    record.pid = ::getpid();
    Write(UnitToJson(record));
}

void CShardJournal::Write(QJsonObject line)
{
    if (!Good())
        return;
    line.insert(QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch());
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // One write per line: with O_APPEND a reader sees a line whole or, after a crash, cut short.
    m_failed = ::write(m_fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size() ||
               ::fdatasync(m_fd) != 0;
}
