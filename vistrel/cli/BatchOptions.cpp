#include "BatchOptions.h"

#include <QFileInfo>

namespace
{

bool ParseInt(const QString& text, int minimum, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < minimum)
        return false;
    value = v;
    return true;
}

bool ParseImages(const QString& text, QStringList& images)
{
    images = text.toLower().split(u',', Qt::SkipEmptyParts);
    for (const QString& kind : images)
        if (kind != QLatin1String("jpg") && kind != QLatin1String("bmp") && kind != QLatin1String("tif") &&
            kind != QLatin1String("png"))
            return false;
    return !images.isEmpty();
}

bool ParseProgress(const QString& text, ProgressMode& mode)
{
    if (text == QLatin1String("text"))
        mode = ProgressMode::Text;
    else if (text == QLatin1String("json"))
        mode = ProgressMode::Json;
    else if (text == QLatin1String("none"))
        mode = ProgressMode::None;
    else
        return false;
    return true;
}

} // namespace

QStringList BatchOptions::SharedArguments() const
{
    QStringList args;
    if (!out.isEmpty())
        args << QStringLiteral("--out") << out;
    if (!images.isEmpty())
        args << QStringLiteral("--images") << images.join(u',');
    if (interval > 0)
        args << QStringLiteral("--interval") << QString::number(interval);
    if (!video)
        args << QStringLiteral("--video") << QStringLiteral("none");
    if (logProgram)
        args << QStringLiteral("--log-program");
    if (threads > 0)
        args << QStringLiteral("--threads") << QString::number(threads);
    return args;
}

QStringList BatchOptions::OutputArguments() const
{
    BatchOptions plain = *this;
    plain.logProgram = false;
    plain.threads = 0;
    return plain.SharedArguments();
}

bool ParseBatchOptions(const QStringList& args, BatchOptions& o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == QLatin1String("--batch")) {
            continue;
        } else if (a == QLatin1String("--jobs") && hasValue) {
            ok = ParseInt(args[++i], 1, o.jobs);
        } else if (a == QLatin1String("--threads") && hasValue) {
            ok = ParseInt(args[++i], 1, o.threads);
        } else if (a == QLatin1String("--out") && hasValue) {
            o.out = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--images") && hasValue) {
            ok = ParseImages(args[++i], o.images);
        } else if (a == QLatin1String("--interval") && hasValue) {
            ok = ParseInt(args[++i], 1, o.interval);
        } else if (a == QLatin1String("--video") && hasValue) {
            ok = args[++i] == QLatin1String("none");
            o.video = false;
        } else if (a == QLatin1String("--to") && hasValue) {
            o.to = args[++i];
            ok = o.to == QLatin1String("mp4") || o.to == QLatin1String("mkv");
        } else if (a == QLatin1String("--first-number") && hasValue) {
            ok = ParseInt(args[++i], 1, o.firstNumber);
        } else if (a == QLatin1String("--log-program")) {
            o.logProgram = true;
        } else if (a == QLatin1String("--no-log-program")) {
            o.logProgram = false;
        } else if (a == QLatin1String("--progress") && hasValue) {
            ok = ParseProgress(args[++i], o.progress);
        } else if (a == QLatin1String("--quiet")) {
            o.progress = ProgressMode::None;
        } else if (a == QLatin1String("--resume")) {
            o.resume = true;
        } else if (a == QLatin1String("--no-journal")) {
            o.journal = false;
        } else if (a == QLatin1String("--shard") && hasValue) {
            o.shard = args[++i];
        } else if (a == QLatin1String("--shard-count") && hasValue) {
            ok = ParseInt(args[++i], 1, o.shardCount);
        } else if (a == QLatin1String("--force")) {
            o.force = true;
        } else if (a == QLatin1String("--plan")) {
            o.plan = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--status") && hasValue) {
            o.status = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--on-done") && hasValue) {
            o.onDone = args[++i];
        } else if (a == QLatin1String("--on-batch-done") && hasValue) {
            o.onBatchDone = args[++i];
        } else if (a.startsWith(u'-')) {
            ok = false;
        } else {
            o.projects << QFileInfo(a).absoluteFilePath();
        }
        if (!ok)
            return false;
    }
    const bool commands = !o.onDone.isEmpty() || !o.onBatchDone.isEmpty();
    if (!o.status.isEmpty())
        return o.projects.isEmpty() && o.to.isEmpty() && !o.resume && !o.plan && o.shard.isEmpty() &&
               !commands;
    const bool sharded = !o.shard.isEmpty();
    // A shard runs in one process and keeps its journal beside the outputs, so it needs the folder
    // named: machines that share it may store different output folders.
    if (sharded && (o.jobs > 1 || !o.journal || (o.out.isEmpty() && !o.plan)))
        return false;
    if ((o.force && (!sharded || o.resume)) || (o.json && !o.plan) ||
        (o.shardCount > 0 && !o.plan && o.shard != QLatin1String("auto")) ||
        (o.plan && (o.resume || commands)))
        return false;
    if (!o.to.isEmpty()) {
        if (!o.video || (o.resume && !sharded))
            return false;
        o.sources = o.projects;
        o.projects.clear();
        return !o.sources.isEmpty();
    }
    // Still pictures only: JPEG unless other image files were asked for.
    if (!o.video && o.images.isEmpty())
        o.images << QStringLiteral("jpg");
    // A shard's resume is given the whole command line again: the journal is the folder's.
    return o.resume && !sharded ? o.projects.isEmpty() : !o.projects.isEmpty();
}
