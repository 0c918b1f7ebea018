#include "JobProgress.h"

#include "StatusBoxes.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iterator>

namespace
{

const char* const kStateNames[] = {"running", "done", "failed", "interrupted", "skipped", "kept"};

QString StateName(JobState state)
{
    return QString::fromLatin1(kStateNames[static_cast<int>(state)]);
}

bool StateFromName(const QString& name, JobState& state)
{
    for (int i = 0; i < static_cast<int>(std::size(kStateNames)); ++i)
        if (name == QLatin1String(kStateNames[i])) {
            state = static_cast<JobState>(i);
            return true;
        }
    return false;
}

QString Hms(double seconds)
{
    const auto t = static_cast<unsigned int>(seconds);
    return QString::asprintf("%02u:%02u:%02u", t / 3600, t % 3600 / 60, t % 60);
}

QString Head(const JobProgress& p)
{
    return QStringLiteral("[%1/%2] %3: ").arg(p.index).arg(p.count).arg(QFileInfo(p.project).fileName());
}

} // namespace

void JobProgress::TakeStatus(const StatusInputs& s)
{
    pictures = s.frameCount;
    elapsed = s.totalMs / 1000.0;
    fps = s.totalMs ? s.frameCount * 1000.0 / s.totalMs : 0.0;
    remaining = RemainingSeconds(s.totalMs / 1000, s.pos, s.rangeStart, s.rangeEnd);
    // The pictures so far scaled by the share of the stream they took, once there are enough of them.
    if (s.frameCount >= 30 && s.rangeStart < s.pos && s.pos < s.rangeEnd)
        total = static_cast<int>(static_cast<double>(s.frameCount) *
                                 static_cast<double>(s.rangeEnd - s.rangeStart) /
                                 static_cast<double>(s.pos - s.rangeStart));
}

QByteArray ToJsonLine(const JobProgress& p)
{
    QJsonObject o{{QStringLiteral("job"), p.job},
                  {QStringLiteral("project"), p.project},
                  {QStringLiteral("pictures"), p.pictures},
                  {QStringLiteral("total"), p.state == JobState::Done ? p.pictures : p.total},
                  {QStringLiteral("fps"), qRound(p.fps * 10) / 10.0},
                  {QStringLiteral("elapsed"), qRound(p.elapsed * 10) / 10.0},
                  {QStringLiteral("remaining"), static_cast<int>(p.remaining)},
                  {QStringLiteral("state"), StateName(p.state)},
                  {QStringLiteral("outputs"), QJsonArray::fromStringList(p.outputs)}};
    o.insert(QStringLiteral("images"), ImagesToJson(p.images));
    if (p.damaged > 0)
        o.insert(QStringLiteral("damaged"), p.damaged);
    if (!p.files.isEmpty())
        o.insert(QStringLiteral("files"), QJsonArray::fromStringList(p.files));
    if (p.state == JobState::Failed) {
        o.insert(QStringLiteral("error"), p.error);
        o.insert(QStringLiteral("message"), p.message);
        o.insert(QStringLiteral("cause"), p.cause);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool FromJsonLine(const QByteArray& line, JobProgress& p)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject o = document.object();
    if (!o.contains(QStringLiteral("job")) ||
        !StateFromName(o.value(QStringLiteral("state")).toString(), p.state))
        return false;
    p.job = o.value(QStringLiteral("job")).toInt();
    p.project = o.value(QStringLiteral("project")).toString();
    p.pictures = o.value(QStringLiteral("pictures")).toInt();
    p.damaged = o.value(QStringLiteral("damaged")).toInt();
    p.total = o.value(QStringLiteral("total")).toInt();
    p.fps = o.value(QStringLiteral("fps")).toDouble();
    p.elapsed = o.value(QStringLiteral("elapsed")).toDouble();
    p.remaining = static_cast<unsigned int>(o.value(QStringLiteral("remaining")).toInt());
    p.outputs = JsonStrings(o.value(QStringLiteral("outputs")));
    p.images = ImagesFromJson(o.value(QStringLiteral("images")).toArray());
    p.files = JsonStrings(o.value(QStringLiteral("files")));
    p.error = o.value(QStringLiteral("error")).toInt();
    p.message = o.value(QStringLiteral("message")).toString();
    p.cause = o.value(QStringLiteral("cause")).toString();
    return true;
}

QString RunningLine(const JobProgress& p)
{
    const QString total = p.total > 0 ? QStringLiteral(" of about %1").arg(p.total) : QString();
    return Head(p) + QStringLiteral("%1 pictures%2, %3 fps, elapsed %4, remaining %5")
                         .arg(p.pictures)
                         .arg(total)
                         .arg(p.fps, 0, 'f', 1)
                         .arg(Hms(p.elapsed), Hms(p.remaining));
}

QStringList OutcomeLines(const JobProgress& p)
{
    const QString number = QString::asprintf(" (No.%04d)", p.job);
    const QString damaged = p.damaged > 0 ? QStringLiteral(", %1 damaged packets").arg(p.damaged) : QString();
    const QString counts = QStringLiteral("%1 pictures%2, %3 fps, elapsed %4")
                               .arg(p.pictures)
                               .arg(damaged)
                               .arg(p.fps, 0, 'f', 1)
                               .arg(Hms(p.elapsed));
    QStringList lines;
    switch (p.state) {
    case JobState::Running:
    case JobState::Done:
        lines << Head(p) + QStringLiteral("done, ") + counts + number;
        break;
    case JobState::Failed:
        lines << Head(p) + QStringLiteral("failed, ") + p.message + number;
        if (!p.cause.isEmpty())
            lines << QStringLiteral("    ") + p.cause;
        return lines;
    case JobState::Interrupted:
        lines << Head(p) + QStringLiteral("interrupted, ") + counts + number;
        break;
    case JobState::Skipped:
        lines << Head(p) + QStringLiteral("skipped") + number;
        return lines;
    case JobState::Kept:
        lines << Head(p) + QStringLiteral("finished before, left alone (--force redoes it)") + number;
        break;
    }
    for (const QString& output : p.outputs)
        lines << QStringLiteral("    wrote ") + output;
    for (const JobImages& i : p.images)
        lines << (i.count == 1 ? QStringLiteral("    wrote 1 %1 file, %2").arg(i.type.toUpper(), i.first)
                               : QStringLiteral("    wrote %1 %2 files, first %3, last %4")
                                     .arg(i.count)
                                     .arg(i.type.toUpper(), i.first, i.last));
    return lines;
}

QString InterruptedLine(const char* signalName)
{
    return QStringLiteral(
               "Stopped by %1: the running project was closed where it stood; the rest were skipped.")
        .arg(QLatin1String(signalName));
}
