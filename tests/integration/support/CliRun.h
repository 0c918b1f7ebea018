// Test support: vistrel-cli run as scripts meet it, from a working folder of the test's with fresh
// settings, state, runtime and videos folders, and the pieces of its output the tests read.
#pragma once

#include "CliProcess.h"
#include "EngineHarness.h"

#include <QJsonObject>

#include <map>
#include <string>
#include <vector>

struct CliRun {
    int status = -1;
    std::string output; // stdout and stderr
};

// VISTREL_CLI followed by args.
std::vector<std::string> CliArgv(const std::vector<std::string>& args);

// Runs vistrel-cli in folder (default: the temporary folder) and reads its output to the end.
CliRun RunCli(const TempFolder& temp, const std::vector<std::string>& args, const fs::path& folder = {});

std::vector<std::string> Lines(const std::string& text);
bool Contains(const std::string& text, const std::string& part);
// The line as a JSON object (a failed expectation when it is none).
QJsonObject JsonLine(const std::string& line);

// The bytes and modification time of the files in a folder whose names start with one of prefixes
// (every file for an empty prefix).
std::map<std::string, std::pair<std::string, fs::file_time_type>>
Snapshot(const fs::path& folder, const std::vector<std::string>& prefixes);
