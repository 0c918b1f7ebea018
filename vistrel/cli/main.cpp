// vistrel-cli: runs project files without a display, as `vistrel --batch` does.
#include "BatchCommandLine.h"
#include "CommandLineInfo.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vistrel"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (IsInfoCommandLine(args))
        return RunInfoCommandLine(args, CommandLineProgram::Cli);
    return RunBatchCommandLine(args);
}
