#include "BatchCommandLine.h"

#include "AppProfile.h"
#include "ErrorText.h"
#include "HeadlessHost.h"
#include "ProjectFile.h"
#include "RegPos.h"
#include "SendLogMsg.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

struct BatchOptions {
    int jobs = 1;
    QString out;
    QStringList images;
    int interval = 0; // 0: the stored setting
    int firstNumber = 1;
    bool logProgram = true;
    bool quiet = false;
    QStringList projects;
};

bool ParseInt(const QString& text, int minimum, int& value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < minimum)
        return false;
    value = v;
    return true;
}

// False on a usage error (message printed).
bool Parse(const QStringList& args, BatchOptions& o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--batch")) {
            continue;
        } else if (a == QLatin1String("--jobs") && hasValue) {
            if (!ParseInt(args[++i], 1, o.jobs))
                return false;
        } else if (a == QLatin1String("--out") && hasValue) {
            o.out = QFileInfo(args[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--images") && hasValue) {
            o.images = args[++i].toLower().split(u',', Qt::SkipEmptyParts);
            for (const QString& kind : o.images)
                if (kind != QLatin1String("jpg") && kind != QLatin1String("bmp") &&
                    kind != QLatin1String("tif") && kind != QLatin1String("png"))
                    return false;
        } else if (a == QLatin1String("--interval") && hasValue) {
            if (!ParseInt(args[++i], 1, o.interval))
                return false;
        } else if (a == QLatin1String("--first-number") && hasValue) {
            if (!ParseInt(args[++i], 1, o.firstNumber))
                return false;
        } else if (a == QLatin1String("--no-log-program")) {
            o.logProgram = false;
        } else if (a == QLatin1String("--quiet")) {
            o.quiet = true;
        } else if (a.startsWith(u'-')) {
            return false;
        } else {
            // Absolute now: the output settings change the current folder when they load.
            o.projects << QFileInfo(a).absoluteFilePath();
        }
    }
    return !o.projects.isEmpty();
}

void Usage()
{
    std::fprintf(stderr,
                 "usage: vistrel --batch [--jobs N] [--out DIR] [--images jpg,bmp,tif,png] [--interval N]\n"
                 "                       [--first-number N] [--no-log-program] [--quiet] PROJECT.ini...\n");
}

QString Hms(unsigned int t)
{
    return QString::asprintf("%02u:%02u:%02u", t / 3600, t % 3600 / 60, t % 60);
}

QString ProgressText(const QString& name, int index, int count, const StatusInputs& s)
{
    const unsigned int elapsed = s.totalMs / 1000;
    const double fps = s.totalMs ? s.frameCount * 1000.0 / s.totalMs : 0.0;
    const unsigned int remaining = RemainingSeconds(elapsed, s.pos, s.rangeStart, s.rangeEnd);
    return QStringLiteral("[%1/%2] %3: %4 pictures, %5 fps, elapsed %6, remaining %7")
        .arg(index)
        .arg(count)
        .arg(name)
        .arg(s.frameCount)
        .arg(fps, 0, 'f', 1)
        .arg(Hms(elapsed), Hms(remaining));
}

// Runs the projects in this process.
int RunHere(const BatchOptions& o)
{
    SetApplicationProfile(ReadRegPos(), "Vistrel");
    const bool terminal = isatty(2) != 0;
    CHeadlessHost host;
    host.echoLog = true;
    CSendLogMsg logProgram;
    if (o.logProgram)
        host.onLog = [&logProgram](const std::wstring& line) {
            logProgram.Send(QString::fromStdWString(line), QStringLiteral("Quillet"));
        };
    auto doc = std::make_unique<CVistrelDoc>();
    RunOutputChoice choice;
    if (!o.out.isEmpty()) {
        QDir().mkpath(o.out);
        choice.folder = o.out.toStdWString();
    }
    choice.interval = o.interval;
    choice.jpg = o.images.contains(QLatin1String("jpg"));
    choice.bmp = o.images.contains(QLatin1String("bmp"));
    choice.tif = o.images.contains(QLatin1String("tif"));
    choice.png = o.images.contains(QLatin1String("png"));
    doc->UseRunOutputChoice(choice);

    int failed = 0;
    {
        CVistrelView view(*doc, host);
        doc->AttachView(&view);
        view.OnCreate();
        view.SetFirstBatchNumber(o.firstNumber);
        const int count = static_cast<int>(o.projects.size());
        for (int i = 0; i < count; ++i) {
            const QString name = QFileInfo(o.projects[i]).fileName();
            auto lastDraw = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            StatusInputs last;
            host.onStatus = [&](const StatusPicture& s) {
                last = s.inputs;
                const auto now = std::chrono::steady_clock::now();
                if (o.quiet || !terminal || now - lastDraw < std::chrono::milliseconds(250))
                    return;
                lastDraw = now;
                std::fprintf(stderr, "\r%s\033[K",
                             ProgressText(name, i + 1, count, s.inputs).toLocal8Bit().constData());
                std::fflush(stderr);
            };
            const int number = view.BatchNo();
            view.OnBatStart(o.projects[i].toStdWString());
            const int e = view.LastBatchResult();
            host.onStatus = nullptr;
            if (e != 0)
                ++failed;
            if (!o.quiet) {
                const QString outcome =
                    e == 0 ? QStringLiteral("done") : QStringLiteral("failed, ") + ErrorCaption(e);
                std::fprintf(stderr, "%s%s (No.%04d %s)\n", terminal ? "\r\033[K" : "",
                             ProgressText(name, i + 1, count, last).toLocal8Bit().constData(), number,
                             outcome.toLocal8Bit().constData());
            }
        }
        doc->AttachView(nullptr);
    }
    doc->RestoreStoredOutput();
    return failed == 0 ? 0 : 1;
}

// The stem of a project's first source, which its image names carry.
QString ImageStem(const QString& project)
{
    const std::vector<std::wstring> sources = ReadProjectSources(project.toStdWString());
    return sources.empty() ? QString() : QFileInfo(QString::fromStdWString(sources[0])).completeBaseName();
}

// Runs each project in its own process, at most o.jobs at a time.
int RunInProcesses(const BatchOptions& o)
{
    const QString program = QCoreApplication::applicationFilePath();
    const int count = static_cast<int>(o.projects.size());
    // Image names carry no item number: a project whose images would take the names of a running
    // project's images waits for it, so no two processes ever write the same file.
    QStringList stems;
    for (const QString& project : o.projects)
        stems << (o.images.isEmpty() ? QString() : ImageStem(project));
    int next = 0;
    int failed = 0;
    std::vector<std::unique_ptr<QProcess>> running;
    std::vector<int> numbers;
    auto clashes = [&](int i) {
        return !stems[i].isEmpty() &&
               std::any_of(numbers.begin(), numbers.end(), [&](int k) { return stems[k] == stems[i]; });
    };
    auto start = [&](int i) {
        QStringList args{QStringLiteral("--batch"), QStringLiteral("--quiet"),
                         QStringLiteral("--first-number"), QString::number(o.firstNumber + i)};
        if (!o.out.isEmpty())
            args << QStringLiteral("--out") << o.out;
        if (!o.images.isEmpty())
            args << QStringLiteral("--images") << o.images.join(u',');
        if (o.interval > 0)
            args << QStringLiteral("--interval") << QString::number(o.interval);
        if (!o.logProgram)
            args << QStringLiteral("--no-log-program");
        args << o.projects[i];
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, args);
        running.push_back(std::move(process));
        numbers.push_back(i);
    };
    while (next < count || !running.empty()) {
        while (next < count && static_cast<int>(running.size()) < o.jobs && !clashes(next))
            start(next++);
        for (std::size_t k = 0; k < running.size(); ++k) {
            QProcess& p = *running[k];
            if (!p.waitForFinished(100))
                continue;
            const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            if (!ok)
                ++failed;
            const int i = numbers[k];
            std::fprintf(stderr, "[%d/%d] %s: %s (No.%04d)\n", i + 1, count,
                         QFileInfo(o.projects[i]).fileName().toLocal8Bit().constData(),
                         ok ? "done" : "failed", o.firstNumber + i);
            running.erase(running.begin() + static_cast<long>(k));
            numbers.erase(numbers.begin() + static_cast<long>(k));
            break;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

bool IsBatchCommandLine(const QStringList& args)
{
    return args.contains(QStringLiteral("--batch"));
}

int RunBatchCommandLine(const QStringList& args)
{
    BatchOptions o;
    if (!Parse(args, o)) {
        Usage();
        return 2;
    }
    if (o.jobs > 1 && o.projects.size() > 1)
        return RunInProcesses(o);
    return RunHere(o);
}
