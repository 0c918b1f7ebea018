// The desktop program as a file manager starts it: `vistrel FILE` as a process, offscreen, with fresh
// settings folders, under the locales a desktop session may have.
#include "CliProcess.h"
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>

namespace
{

// The process ended (it is left to be waited for).
bool Ended(int pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program records an opened file in its recent-file list as soon as it is open: waits for that,
// or for the process to end. The minute is a safety net only.
bool RecordedAsOpened(int pid, const fs::path& store, const std::string& name)
{
    for (int tick = 0; tick < 3000; ++tick) {
        if (ReadText(store).find(name) != std::string::npos)
            return true;
        if (Ended(pid))
            return false;
        ::poll(nullptr, 0, 20);
    }
    return false;
}

TEST(DesktopProcess, OpensANonAsciiFileNameFromItsCommandLineUnderAnyLocale)
{
    TempFolder temp;
    const fs::path folder = temp / "映像";
    fs::create_directories(folder);
    const std::string name = "夏祭り 2024.vob";
    fs::copy_file(Fixture("noaudio.mpg"), folder / name);
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        const fs::path root = temp / locale;
        CliProcess::Environment env = FreshFolders(root);
        env.insert(env.end(), {{"LC_ALL", locale}, {"QT_QPA_PLATFORM", "offscreen"}});
        CliProcess program({VISTREL_PROGRAM, (folder / name).string()}, temp.Path().string(), env);
        const bool opened =
            RecordedAsOpened(program.Pid(), root / "config" / "Software" / "ZELT" / "Vistrel.reg", name);
        ::kill(program.Pid(), SIGTERM); // nothing when it ended already
        const int status = program.Wait();
        EXPECT_TRUE(opened) << "exit status " << status << ":\n" << program.ReadAll();
        EXPECT_EQ(status, -SIGTERM) << "it ran until it was told to end";
    }
}

} // namespace
