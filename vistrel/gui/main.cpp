// Vistrel: the GUI program, and with --batch the headless batch runner.
#include "BatchCommandLine.h"
#include "CodecChoosers.h"
#include "CommandLineInfo.h"
#include "DesktopProgram.h"

#include <QApplication>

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
    QStringList options;
    QString file;
    for (const QString& arg : args) {
        if (arg.startsWith(u'-'))
            options << arg;
        else if (file.isEmpty())
            file = arg;
    }
    CDesktopProgram program;
    if (!program.Start(options, file))
        return 1;
    return QApplication::exec();
}
