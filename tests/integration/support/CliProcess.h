// Test support: a program run as a child process in a given working folder with extra environment,
// its stdout and stderr joined in one pipe that the test reads line by line. Reading ends when every
// process holding the pipe has closed it, or fails the read after a generous deadline (a safety net
// only: nothing here waits on a timing).
#pragma once

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

class CliProcess
{
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts argv[0] (a path) with the arguments.
    CliProcess(const std::vector<std::string>& argv, const std::string& folder, const Environment& env)
        : CliProcess(argv, folder, env, false, RLIM_INFINITY)
    {
    }
    // With smallPipe the pipe holds one page and the test takes little at a time: the process blocks
    // on its output soon after the test stops reading, so the test decides where it stands.
    CliProcess(const std::vector<std::string>& argv, const std::string& folder, const Environment& env,
               bool smallPipe)
        : CliProcess(argv, folder, env, smallPipe, RLIM_INFINITY)
    {
    }
    // With fileSizeLimit, its files cannot grow past that many bytes, as on a disk that fills up part
    // way (see FileSizeLimit.h).
    CliProcess(const std::vector<std::string>& argv, const std::string& folder, const Environment& env,
               rlim_t fileSizeLimit)
        : CliProcess(argv, folder, env, false, fileSizeLimit)
    {
    }
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    int Pid() const { return m_pid; }
    // The next line without its '\n'; false at the end of the output or when the deadline passed.
    bool ReadLine(std::string& line);
    // Everything still to come, up to the end of the output.
    std::string ReadAll();
    // True when the output ended (rather than the deadline passing).
    bool Ended() const { return m_ended; }
    // Waits for the process: its exit status, or minus the signal that ended it.
    int Wait();

  private:
    bool Fill();

    int m_pid = -1;
    int m_fd = -1;
    std::string m_buffer;
    bool m_ended = false;
    bool m_smallPipe = false;
    int m_status = -1;

    CliProcess(const std::vector<std::string>& argv, const std::string& folder, const Environment& env,
               bool smallPipe, rlim_t fileSizeLimit);
};

// The environment of a fresh user whose settings, state, runtime and videos folders lie in root
// ("config", "state", "run", "videos"); the runtime folder is made.
CliProcess::Environment FreshFolders(const std::filesystem::path& root);
