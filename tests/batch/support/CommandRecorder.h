// Test support: a command of the test's that records every call (its arguments and the VISTREL_
// variables of its environment), for the commands run when a batch project or a batch ends.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct RecordedCall {
    std::vector<std::string> args;
    std::map<std::string, std::string> env; // the VISTREL_ variables
    std::vector<std::string> outputsFile;   // the lines of VISTREL_OUTPUTS_FILE while the call ran
};

class CCommandRecorder
{
  public:
    // Writes the shell script folder/name, which keeps each call in folder/name.calls and then runs
    // tail ("exit 3", "kill -KILL $$").
    CCommandRecorder(const std::filesystem::path& folder, const std::string& name,
                     const std::string& tail = "exit 0");
    std::string Path() const { return m_script.string(); }
    // The calls so far, in order (the caller waits for each call).
    std::vector<RecordedCall> Calls() const;

  private:
    std::filesystem::path m_calls;
    std::filesystem::path m_script;
};

// The files a call's variables list, after checking them against each other: the count, each numbered
// one, the lines of VISTREL_OUTPUTS and those of VISTREL_OUTPUTS_FILE.
std::vector<std::string> ListedOutputs(const RecordedCall& call);
