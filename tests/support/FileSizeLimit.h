// Test support: a disk that fills up part way, made as a limit on the size of the files a process
// writes. Writes past it fail with EFBIG instead of raising SIGXFSZ, which is ignored meanwhile.
#pragma once

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Lowers the largest file this process may write to `bytes` until the end of the scope. The limit and
// the ignored signal also hold in programs the process then runs.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

// Runs body (returning an int from 0 to 255) in a forked child under a limit of `bytes`, so the test
// process itself never meets it. The child's exit code, or -1 when it did not exit normally.
template <typename Body> int ExitCodeUnderFileSizeLimit(rlim_t bytes, Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileSizeLimit limit(bytes);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
