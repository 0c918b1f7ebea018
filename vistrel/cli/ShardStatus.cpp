#include "ShardStatus.h"

#include "ShardJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>

namespace
{

constexpr int kNoJournal = 3;

// The state word of a unit's latest record.
QString StateOf(const ShardUnitRecord* r, const QString& dir)
{
    if (!r || r->state == JournalState::Pending)
        return QStringLiteral("not started");
    switch (r->state) {
    case JournalState::Done:
        return FilesInPlace(*r, dir) ? QStringLiteral("done") : QStringLiteral("files missing");
    case JournalState::Failed:
        return QStringLiteral("failed");
    default:
        break;
    }
    const bool gone = r->host == QSysInfo::machineHostName() && ::kill(static_cast<pid_t>(r->pid), 0) != 0 &&
                      errno == ESRCH;
    return gone ? QStringLiteral("interrupted") : QStringLiteral("running");
}

QByteArray Text(const QString& s)
{
    return s.toLocal8Bit();
}

} // namespace

int ShowShardStatus(const QString& dir, bool json)
{
    const ShardJournals journals = ReadShardJournals(dir);
    if (journals.starts.isEmpty()) {
        std::fprintf(stderr, "vistrel-cli: %s holds no shard's journal\n",
                     QFile::encodeName(dir).constData());
        return kNoJournal;
    }
    const ShardStart& batch = journals.starts.last();
    std::map<QString, int> counts;
    if (!json)
        std::printf("%s: %d units\n", Text(dir).constData(), static_cast<int>(batch.units.size()));
    for (const ShardUnitRecord& unit : batch.units) {
        const auto it = journals.latest.constFind(unit.digest);
        const ShardUnitRecord* r = it == journals.latest.constEnd() ? nullptr : &*it;
        const QString state = StateOf(r, dir);
        ++counts[state];
        if (json) {
            QJsonObject o{{QStringLiteral("number"), unit.number},
                          {QStringLiteral("project"), unit.name},
                          {QStringLiteral("state"), state}};
            if (r) {
                o.insert(QStringLiteral("shard"), r->shard);
                o.insert(QStringLiteral("host"), r->host);
                o.insert(QStringLiteral("pid"), r->pid);
                if (r->state == JournalState::Done) {
                    o.insert(QStringLiteral("outputs"), QJsonArray::fromStringList(r->outputs));
                    o.insert(QStringLiteral("images"), ImagesToJson(r->images));
                } else if (r->state == JournalState::Failed) {
                    o.insert(QStringLiteral("error"), r->error);
                    o.insert(QStringLiteral("message"), r->message);
                    o.insert(QStringLiteral("cause"), r->cause);
                }
            }
            std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
            continue;
        }
        QString line = QStringLiteral("  No.%1  %2  %3")
                           .arg(unit.number, 4, 10, QLatin1Char('0'))
                           .arg(state, -13)
                           .arg(QFileInfo(unit.name).fileName());
        if (r)
            line += QStringLiteral("  (shard %1, %2, process %3)").arg(r->shard, r->host).arg(r->pid);
        std::printf("%s\n", Text(line).constData());
        if (r && r->state == JournalState::Failed) {
            std::printf("    %s\n", Text(r->message).constData());
            if (!r->cause.isEmpty())
                std::printf("    %s\n", Text(r->cause).constData());
        }
    }
    const int done = counts[QStringLiteral("done")];
    if (!json) {
        QStringList parts;
        for (const auto& [state, n] : counts)
            parts << QStringLiteral("%1 %2").arg(n).arg(state);
        std::printf("%s\n", Text(parts.join(QStringLiteral(", "))).constData());
    }
    return done == batch.units.size() ? 0 : 1;
}
