#include "CommandLineInfo.h"

#include <cstdio>

#ifndef VISTREL_VERSION_TEXT
#define VISTREL_VERSION_TEXT "0"
#endif

namespace
{

const char* const kBatchOptions =
    "  --jobs N           run up to N projects at once, each in its own process\n"
    "  --out DIR          output folder for this run\n"
    "  --images LIST      also write image files: any of jpg,bmp,tif,png\n"
    "  --interval N       image output interval for this run\n"
    "  --first-number N   batch number of the first project (default 1)\n"
    "  --no-log-program   log lines go to stderr only\n"
    "  --quiet            no progress line\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit status: 0 when every project succeeded, 1 when one failed, 2 for a usage error.\n";

} // namespace

bool IsInfoCommandLine(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("--version"));
}

int RunInfoCommandLine(const QStringList& args, CommandLineProgram program)
{
    const char* name = program == CommandLineProgram::Desktop ? "vistrel" : "vistrel-cli";
    if (!args.contains(QStringLiteral("--help"))) {
        std::printf("%s %s\n", name, VISTREL_VERSION_TEXT);
        return 0;
    }
    if (program == CommandLineProgram::Desktop)
        std::printf("usage: vistrel [FILE]\n"
                    "       vistrel --batch [options] PROJECT.ini...\n\n"
                    "Opens FILE (an MPEG-2 program stream or VOB file) in the main window, or with --batch\n"
                    "runs project files without a window, as vistrel-cli does.\n\n");
    else
        std::printf("usage: vistrel-cli [options] PROJECT.ini...\n\n"
                    "Runs project files without a window, one after another, as the batch dialog does.\n\n");
    std::printf("Options:\n%s", kBatchOptions);
    return 0;
}
