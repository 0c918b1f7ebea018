#include "BatchPlan.h"

#include "BatchOptions.h"
#include "BatchUnits.h"
#include "ImageSequenceName.h"
#include "Info.h"
#include "PictrixWrapper.h"
#include "ProjectFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The pictures a project plays, estimated from its bytes and the stream's bit rate; 0 when its
// sources do not open.
int EstimatePictures(CPictrix& decoder, const QString& project)
{
    const std::vector<std::wstring> sources = ReadProjectSources(project.toStdWString());
    decoder.ClearFiles();
    for (const std::wstring& source : sources)
        if (decoder.AddFile(source.c_str()) != 0)
            return 0;
    if (sources.empty() || decoder.OpenList() != 0)
        return 0;
    const PictrixStatus* status = decoder.GetStatus();
    const std::int64_t bitsPerSecond = decoder.GetBitsPerSecond();
    if (!status || bitsPerSecond <= 0)
        return 0;
    CProjectDefaults defaults;
    defaults.rangeEnd = status->streamLength;
    const CProjectFile p = ReadProjectFile(project.toStdWString(), defaults);
    const std::uint64_t end = std::min<std::uint64_t>(p.rangeEnd, status->streamLength);
    const std::uint64_t bytes =
        p.rangeOn != 0 && p.rangeStart < end ? end - p.rangeStart : status->streamLength;
    double pictures =
        static_cast<double>(bytes) * 8.0 / static_cast<double>(bitsPerSecond) * decoder.GetFrameRate();
    if (p.fps45 != 0)
        pictures *= 0.8;
    return static_cast<int>(pictures);
}

struct ImageKind {
    const char* type;
    ImageSequenceType sequence;
};
const ImageKind kImageKinds[] = {{"bmp", ImageSequenceType::Bmp},
                                 {"jpg", ImageSequenceType::Jpeg},
                                 {"tif", ImageSequenceType::Tiff},
                                 {"png", ImageSequenceType::Png}};

} // namespace

int ShowPlan(const BatchOptions& options, const QList<BatchUnit>& units, int shardCount, int onlyShard)
{
    const CInfo stored(TRUE);
    const QString dir = options.out.isEmpty() ? QString::fromStdWString(stored.m_strHozon) : options.out;
    const int interval = options.interval > 0 ? options.interval : stored.m_nPerFile;
    const int first = interval > 0 ? interval : 1;
    const QList<int> shards = UnitShards(units, shardCount > 0 ? shardCount : 1, !options.images.isEmpty());
    CPictrix decoder;
    decoder.Initialize(1);
    for (int i = 0; i < units.size(); ++i) {
        const BatchUnit& u = units[i];
        if (onlyShard >= 0 && shards[i] != onlyShard)
            continue;
        QJsonObject line{{QStringLiteral("unit"), u.place + 1},
                         {QStringLiteral("number"), u.number},
                         {QStringLiteral("project"), u.name},
                         {QStringLiteral("pictures"), EstimatePictures(decoder, u.project)}};
        QJsonArray sources;
        for (const std::wstring& s : ReadProjectSources(u.project.toStdWString()))
            sources.append(QString::fromStdWString(s));
        line.insert(QStringLiteral("sources"), sources);
        if (shardCount > 0)
            line.insert(QStringLiteral("shard"), shards[i]);
        QJsonArray outputs;
        if (!u.video.isEmpty())
            outputs.append(dir + u'/' + u.video);
        line.insert(QStringLiteral("outputs"), outputs);
        QJsonArray images;
        const std::wstring base = dir.toStdWString() + L"/" + u.imageStem.toStdWString();
        for (const ImageKind& kind : kImageKinds)
            if (options.images.contains(QLatin1String(kind.type)) && !u.imageStem.isEmpty())
                images.append(
                    QJsonObject{{QStringLiteral("type"), QLatin1String(kind.type)},
                                {QStringLiteral("first"),
                                 QString::fromStdWString(ImageSequenceFileName(base, kind.sequence, first))},
                                {QStringLiteral("interval"), first}});
        line.insert(QStringLiteral("images"), images);
        if (options.json) {
            std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
            continue;
        }
        QString head =
            QStringLiteral("unit %1, No.%2").arg(u.place + 1).arg(u.number, 4, 10, QLatin1Char('0'));
        if (shardCount > 0)
            head += QStringLiteral(", shard %1/%2").arg(shards[i]).arg(shardCount);
        std::printf("%s: %s, about %d pictures\n", head.toLocal8Bit().constData(),
                    u.name.toLocal8Bit().constData(), line.value(QStringLiteral("pictures")).toInt());
        for (const QJsonValue& v : outputs)
            std::printf("    %s\n", v.toString().toLocal8Bit().constData());
        const QString every =
            first == 1 ? QStringLiteral("every picture") : QStringLiteral("one in %1 pictures").arg(first);
        for (const QJsonValue& v : images)
            std::printf("    %s, ... (%s)\n",
                        v.toObject().value(QStringLiteral("first")).toString().toLocal8Bit().constData(),
                        every.toLocal8Bit().constData());
    }
    return 0;
}
