/*
 * Runs a program as a child process and lets the test read its joined stdout and stderr. The
 * constructor forks and execs the child with both output streams on the write end of one pipe, and
 * keeps the read end in m_fd. Fill polls that end with a deadline and appends what it reads to
 * m_buffer. ReadLine and ReadAll take their text from that buffer. Wait reaps the child once and
 * keeps its status, and the destructor closes the pipe before it waits. FreshFolders builds an XDG
 * environment rooted in one folder.
 */
#include "CliProcess.h"

#include "FileSizeLimit.h"

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Five minutes, and each call to Fill gets the whole deadline again.
constexpr int kDeadlineMs = 300000;

} // namespace

CliProcess::CliProcess(const std::vector<std::string>& argv, const std::string& folder,
                       const Environment& env, bool smallPipe, rlim_t fileSizeLimit)
{
    int fds[2];
    // If the pipe cannot be made, m_pid and m_fd stay at -1. Reads then return false at once and
    // Wait returns -1.
    if (::pipe(fds) != 0)
        return;
    m_smallPipe = smallPipe;
    if (smallPipe)
        ::fcntl(fds[0], F_SETPIPE_SZ, static_cast<int>(::sysconf(_SC_PAGESIZE)));
    m_pid = ::fork();
    // In the child both fd 1 and fd 2 point at the write end. Both original descriptors are
    // closed, so the child holds no other copy of either end.
    if (m_pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        // Exit code 126 marks a failed chdir and 127 a failed execv, so Wait can tell these apart
        // from the program's own codes.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::optional<FileSizeLimit> limit; // the exec keeps it in force
        if (fileSizeLimit != RLIM_INFINITY)
            limit.emplace(fileSizeLimit);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv needs the array ended by a null pointer. It does not search PATH, so argv[0] must
        // be a path.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent closed its write end just before this line. Without that, end of file would never
    // come, because the parent would still hold a writer.
    m_fd = fds[0];
}

CliProcess::~CliProcess()
{
    // The read end is closed before waiting. A child still writing then gets SIGPIPE instead of
    // blocking forever on a full pipe.
    if (m_fd >= 0)
        ::close(m_fd);
    Wait();
}

bool CliProcess::Fill()
{
    if (m_ended || m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    // A timeout or a poll error returns false without setting m_ended. This is how Ended tells a
    // passed deadline apart from the end of the output.
    if (::poll(&p, 1, kDeadlineMs) <= 0)
        return false;
    char chunk[4096];
    // With smallPipe at most 256 bytes are taken per call, so the child stays close to blocking.
    const ssize_t n = ::read(m_fd, chunk, m_smallPipe ? 256 : sizeof chunk);
    // Zero bytes means every writer has closed the pipe. That case and a read error both end the
    // output for good.
    if (n <= 0) {
        m_ended = true;
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool CliProcess::ReadLine(std::string& line)
{
    for (;;) {
        const std::size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        // At the end, text left without a newline becomes the last line. For the output "a\nb" the
        // calls give "a", then "b", then false.
        if (!Fill()) {
            line = std::move(m_buffer);
            m_buffer.clear();
            return !line.empty();
        }
    }
}

std::string CliProcess::ReadAll()
{
    // This loop also stops when the deadline passes, so the result can be incomplete. Ended tells
    // which case happened.
    while (Fill()) {
    }
    std::string all = std::move(m_buffer);
    m_buffer.clear();
    return all;
}

int CliProcess::Wait()
{
    if (m_pid > 0) {
        int status = 0;
        // A normal exit gives its code and a signal gives its number negated, so SIGKILL gives -9.
        // If waitpid fails, m_status keeps -1.
        if (::waitpid(m_pid, &status, 0) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        // Resetting m_pid makes later calls, including the one in the destructor, return the
        // stored status without waiting again.
        m_pid = -1;
    }
    return m_status;
}

CliProcess::Environment FreshFolders(const std::filesystem::path& root)
{
    // Only the runtime folder is made, with mode 0700 as the XDG base directory rules ask. The
    // other three folders are left to the program.
    std::filesystem::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    return {{"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_STATE_HOME", (root / "state").string()},
            {"XDG_RUNTIME_DIR", (root / "run").string()},
            {"XDG_VIDEOS_DIR", (root / "videos").string()}};
}
