// Vistrel: the GUI program, and with --batch the headless batch runner.
#include "BatchCommandLine.h"
#include "CodecChoosers.h"
#include "CommandLineInfo.h"
#include "MainFrame.h"
#include "VistrelApp.h"
#include "VistrelView.h"
#include "WidgetHost.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (IsInfoCommandLine(args))
        return RunInfoCommandLine(args, CommandLineProgram::Desktop);
    if (IsBatchCommandLine(args)) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Vistrel"));
        return RunBatchCommandLine(args);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vistrel"));
    InstallCodecChoosers();
    CVistrelApp app;
    // The frame is made first; the file to open waits until the view is attached.
    QStringList options;
    QString file;
    for (const QString& arg : args) {
        if (arg.startsWith(u'-'))
            options << arg;
        else if (file.isEmpty())
            file = QFileInfo(arg).absoluteFilePath(); // as the user's working folder names it
    }
    if (!app.InitInstance(options))
        return 1;
    auto* host = new CWidgetHost; // owned by the frame once attached
    CVistrelView view(*app.Doc(), *host);
    host->SetView(&view);
    app.Frame()->AttachView(&view, host);
    view.OnCreate();
    if (!file.isEmpty() && !app.OpenDocumentFile(file))
        return 1;
    const int status = QApplication::exec();
    app.Frame()->AttachView(nullptr, nullptr);
    host->SetView(nullptr);
    return status;
}
