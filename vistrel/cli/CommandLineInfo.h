// What `--help` and `--version` print, for both programs: written to stdout, no display needed.
#pragma once

#include <QStringList>

enum class CommandLineProgram { Desktop, Cli };

// True when the arguments (without the program name) hold --help or --version.
bool IsInfoCommandLine(const QStringList& args);

// Prints the usage (--help) or the version (--version) of the program; the exit status, 0.
int RunInfoCommandLine(const QStringList& args, CommandLineProgram program);
