#include "BatchJournal.h"

#include "FileReplace.h"
#include "ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>

namespace
{

QString LockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

// The lock's descriptor, -1 when another process holds it or it cannot be made.
int TakeLock(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(LockPath(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray ToJson(const BatchJournal& journal)
{
    QJsonArray projects;
    for (const JournalProject& p : journal.projects)
        projects.append(QJsonObject{{QStringLiteral("project"), p.project},
                                    {QStringLiteral("number"), p.number},
                                    {QStringLiteral("state"), JournalStateName(p.state)},
                                    {QStringLiteral("outputs"), QJsonArray::fromStringList(p.outputs)},
                                    {QStringLiteral("images"), ImagesToJson(p.images)}});
    const QJsonObject o{{QStringLiteral("runner"),
                         journal.dialog ? QStringLiteral("dialog") : QStringLiteral("command line")},
                        {QStringLiteral("options"), QJsonArray::fromStringList(journal.options)},
                        {QStringLiteral("finished"), journal.finished},
                        {QStringLiteral("projects"), projects}};
    return QJsonDocument(o).toJson();
}

const char* const kStateNames[] = {"pending", "running", "done", "failed"};

} // namespace

QString JournalStateName(JournalState state)
{
    return QString::fromLatin1(kStateNames[static_cast<int>(state)]);
}

bool JournalStateFromName(const QString& name, JournalState& state)
{
    for (int i = 0; i < static_cast<int>(std::size(kStateNames)); ++i)
        if (name == QLatin1String(kStateNames[i])) {
            state = static_cast<JournalState>(i);
            return true;
        }
    return false;
}

QList<int> BatchJournal::Remaining() const
{
    QList<int> places;
    for (int i = 0; i < projects.size(); ++i)
        if (projects[i].state == JournalState::Pending || projects[i].state == JournalState::Running)
            places << i;
    return places;
}

QString BatchJournalPath()
{
    return QString::fromStdString(UserStateFolder()) + QStringLiteral("/vistrel/batch-journal.json");
}

bool ReadBatchJournal(BatchJournal& journal, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    const QJsonObject o = document.object();
    BatchJournal read;
    read.dialog = o.value(QStringLiteral("runner")).toString() == QLatin1String("dialog");
    read.options = JsonStrings(o.value(QStringLiteral("options")));
    read.finished = o.value(QStringLiteral("finished")).toBool();
    for (const QJsonValue& v : o.value(QStringLiteral("projects")).toArray()) {
        const QJsonObject p = v.toObject();
        JournalProject project;
        project.project = p.value(QStringLiteral("project")).toString();
        project.number = p.value(QStringLiteral("number")).toInt();
        if (project.project.isEmpty() || project.number < 1 ||
            !JournalStateFromName(p.value(QStringLiteral("state")).toString(), project.state))
            return false;
        project.outputs = JsonStrings(p.value(QStringLiteral("outputs")));
        project.images = ImagesFromJson(p.value(QStringLiteral("images")).toArray());
        read.projects << project;
    }
    journal = read;
    return true;
}

bool RemoveBatchJournal(const QString& path)
{
    return QFile::remove(path) || !QFile::exists(path);
}

bool BatchJournalInUse(const QString& path)
{
    const int fd = ::open(QFile::encodeName(LockPath(path)).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QJsonArray ImagesToJson(const QList<JournalImages>& images)
{
    QJsonArray array;
    for (const JournalImages& i : images)
        array.append(QJsonObject{{QStringLiteral("type"), i.type},
                                 {QStringLiteral("count"), i.count},
                                 {QStringLiteral("first"), i.first},
                                 {QStringLiteral("last"), i.last}});
    return array;
}

QStringList JsonStrings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& v : value.toArray())
        list << v.toString();
    return list;
}

QList<JournalImages> ImagesFromJson(const QJsonArray& array)
{
    QList<JournalImages> images;
    for (const QJsonValue& v : array) {
        const QJsonObject i = v.toObject();
        images.append({i.value(QStringLiteral("type")).toString(), i.value(QStringLiteral("count")).toInt(),
                       i.value(QStringLiteral("first")).toString(),
                       i.value(QStringLiteral("last")).toString()});
    }
    return images;
}

CBatchJournalWriter::CBatchJournalWriter(const BatchJournal& journal, const QString& path)
    : m_journal(journal), m_path(path), m_lock(path.isEmpty() ? -1 : TakeLock(path))
{
    Write();
}

CBatchJournalWriter::~CBatchJournalWriter()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void CBatchJournalWriter::Running(int index)
{
    m_journal.projects[index].state = JournalState::Running;
    Write();
}

void CBatchJournalWriter::Ended(int index, JournalState state, const QStringList& outputs,
                                const QList<JournalImages>& images)
{
    JournalProject& p = m_journal.projects[index];
    p.state = state;
    p.outputs = outputs;
    p.images = images;
    Write();
}

void CBatchJournalWriter::ReplacePending(const QStringList& projects, int firstNumber)
{
    QList<JournalProject>& list = m_journal.projects;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const JournalProject& p) { return p.state == JournalState::Pending; }),
               list.end());
    int number = firstNumber;
    for (const QString& project : projects)
        list.append({project, number++, JournalState::Pending, {}, {}});
    Write();
}

void CBatchJournalWriter::Finish()
{
    m_journal.finished = true;
    Write();
}

void CBatchJournalWriter::Write()
{
    if (m_lock < 0 || m_writeFailed)
        return;
    m_writeFailed =
        !ReplaceFile(QFile::encodeName(m_path).toStdString(), ToJson(m_journal).toStdString(), 0600);
    // A journal left behind at an older state would have a resume run finished projects again.
    if (m_writeFailed)
        RemoveBatchJournal(m_path);
}
