#include "BatchCommandLine.h"

#include "AppProfile.h"
#include "BatchJobs.h"
#include "BatchOptions.h"
#include "ErrorText.h"
#include "FailureCause.h"
#include "HeadlessHost.h"
#include "InterruptSignals.h"
#include "JobProgress.h"
#include "ProgressDisplay.h"
#include "RegPos.h"
#include "SendLogMsg.h"
#include "SourceProjects.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

const char* const kImageTypes[] = {"bmp", "jpg", "tif", "png"}; // the order of ImagesWritten

void Usage()
{
    std::fprintf(stderr,
                 "usage: vistrel-cli [--jobs N] [--out DIR] [--images jpg,bmp,tif,png] [--interval N]\n"
                 "                   [--video none] [--progress text|json|none] [--log-program]\n"
                 "                   [--first-number N] PROJECT.ini...\n"
                 "       vistrel-cli --to mp4|mkv [options] SOURCE...\n"
                 "(vistrel-cli --help tells more)\n");
}

RunOutputChoice OutputChoice(const BatchOptions& o)
{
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
    choice.video = o.video;
    return choice;
}

// The files the view's last run wrote.
void TakeWrittenFiles(const CVistrelView& view, const CVistrelDoc& doc, JobProgress& p)
{
    if (doc.m_bOutAVI)
        p.outputs << QString::fromStdWString(doc.m_strAviPath);
    if (doc.m_bOutWMV)
        p.outputs << QString::fromStdWString(doc.m_strWmvPath);
    if (doc.m_bOutMP4)
        p.outputs << QString::fromStdWString(doc.m_strMp4Path);
    for (std::size_t i = 0; i < view.ImagesWritten().size(); ++i) {
        const ImageFilesWritten& w = view.ImagesWritten()[i];
        if (w.count > 0)
            p.images.append({QLatin1String(kImageTypes[i]), w.count, QString::fromStdWString(w.first),
                             QString::fromStdWString(w.last)});
    }
}

// Runs the projects in this process.
int RunHere(const BatchOptions& o)
{
    InstallInterruptHandlers();
    CProgressDisplay display(o.progress, isatty(2) != 0);
    CHeadlessHost host;
    CSendLogMsg logProgram;
    host.onLog = [&](const std::wstring& line) {
        display.Message(QString::fromStdWString(line));
        if (o.logProgram)
            logProgram.Send(QString::fromStdWString(line), QStringLiteral("Quillet"));
    };
    auto doc = std::make_unique<CVistrelDoc>();
    doc->UseRunOutputChoice(OutputChoice(o));

    int failed = 0;
    int signal = 0;
    {
        CVistrelView view(*doc, host);
        doc->AttachView(&view);
        view.OnCreate();
        view.SetFirstBatchNumber(o.firstNumber);
        // Bat Stop at the next picture once a signal came.
        host.onPump = [&] {
            if (InterruptSignal() != 0 && doc->m_nState != kStateStopped)
                view.OnBatStop();
        };
        const int count = static_cast<int>(o.projects.size());
        for (int i = 0; i < count; ++i) {
            JobProgress p;
            p.job = o.firstNumber + i;
            p.index = i + 1;
            p.count = count;
            p.project = o.projects[i];
            if (signal != 0 || (signal = InterruptSignal()) != 0) {
                p.state = JobState::Skipped;
                display.Finish(p);
                continue;
            }
            host.onStatus = [&](const StatusPicture& s) {
                p.TakeStatus(s.inputs);
                display.Update(p);
            };
            view.OnBatStart(o.projects[i].toStdWString());
            host.onStatus = nullptr;
            if (const int e = view.LastBatchResult(); e != 0) {
                ++failed;
                p.state = JobState::Failed;
                p.error = e;
                p.message = ErrorCaption(e) + QStringLiteral(" - ") + GetErrorText(e);
                p.cause = FailureCause(p.project, QString::fromStdWString(doc->m_info.m_strHozon));
            } else {
                signal = InterruptSignal();
                p.state = signal != 0 ? JobState::Interrupted : JobState::Done;
                TakeWrittenFiles(view, *doc, p);
            }
            display.Finish(p);
        }
        doc->AttachView(nullptr);
    }
    doc->RestoreStoredOutput();
    if (signal != 0) {
        display.Message(InterruptedLine(InterruptSignalName(signal)));
        return InterruptExitStatus(signal);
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
    if (!ParseBatchOptions(args, o)) {
        Usage();
        return 2;
    }
    SetApplicationProfile(ReadRegPos(), "Vistrel");
    // The projects made for --to live as long as the batch runs them.
    QTemporaryDir projectFolder;
    if (!o.to.isEmpty()) {
        if (projectFolder.isValid())
            o.projects = WriteSourceProjects(o.sources, o.to, projectFolder.path());
        if (o.projects.isEmpty()) {
            std::fprintf(stderr,
                         "vistrel-cli: cannot write the projects for --to into the temporary folder\n");
            return 1;
        }
    }
    if (o.jobs > 1 && o.projects.size() > 1)
        return RunInProcesses(o);
    return RunHere(o);
}
