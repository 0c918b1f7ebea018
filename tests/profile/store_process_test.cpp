#include "FileSizeLimit.h"
#include "IniFile.h"
#include "ProfileStore.h"
#include "TempConfig.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using StoreProcesses = TempConfig;

const char* kKey = "Software\\ZELT\\Vistrel";

// Runs body in a child process; returns its pid.
template <typename Body> pid_t Spawn(Body body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

// Holds child processes at the start until all are made, so their writes overlap: each child waits
// for the end of a pipe that the parent closes once.
class StartLine
{
  public:
    StartLine() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~StartLine()
    {
        Release();
        ::close(m_fds[0]);
    }
    StartLine(const StartLine&) = delete;
    StartLine& operator=(const StartLine&) = delete;

    // In a child.
    void Wait()
    {
        ::close(m_fds[1]);
        char byte;
        while (::read(m_fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    // In the parent.
    void Release()
    {
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }

  private:
    int m_fds[2] = {-1, -1};
};

int WaitExit(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::vector<std::string> LeftoverTemps(const std::string& folder)
{
    std::vector<std::string> temps;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp~") != std::string::npos)
            temps.push_back(entry.path().string());
    return temps;
}

TEST_F(StoreProcesses, ConcurrentWritersLoseNoValue)
{
    constexpr int kWriters = 4;
    constexpr int kValues = 60;
    StartLine start;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        children.push_back(Spawn([w, &start] {
            start.Wait();
            CProfileStore store(kKey);
            for (int n = 0; n < kValues; ++n)
                if (!store.WriteDword("DATA", "w" + std::to_string(w) + "_" + std::to_string(n),
                                      static_cast<DWORD>(w * 1000 + n)))
                    ::_exit(1);
        }));
    }
    start.Release();
    for (pid_t pid : children) {
        const int status = WaitExit(pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CProfileStore store(kKey);
    for (int w = 0; w < kWriters; ++w)
        for (int n = 0; n < kValues; ++n)
            EXPECT_EQ(store.ReadDword("DATA", "w" + std::to_string(w) + "_" + std::to_string(n)),
                      static_cast<DWORD>(w * 1000 + n));
    EXPECT_TRUE(LeftoverTemps(std::filesystem::path(store.FilePath()).parent_path()).empty());
}

TEST_F(StoreProcesses, ConcurrentIniWritersLoseNoKey)
{
    const std::string path = Work("shared.ini");
    StartLine start;
    std::vector<pid_t> children;
    for (int w = 0; w < 3; ++w) {
        children.push_back(Spawn([w, path, &start] {
            start.Wait();
            for (int n = 0; n < 40; ++n)
                WritePrivateProfileString("S" + std::to_string(n % 3),
                                          "k" + std::to_string(w) + "_" + std::to_string(n),
                                          std::to_string(n), path);
        }));
    }
    start.Release();
    for (pid_t pid : children)
        WaitExit(pid);
    for (int w = 0; w < 3; ++w)
        for (int n = 0; n < 40; ++n)
            EXPECT_EQ(GetPrivateProfileInt("S" + std::to_string(n % 3),
                                           "k" + std::to_string(w) + "_" + std::to_string(n), -1, path),
                      n);
}

// A writer killed at random points of its writes: every time, the file is the old or the new one,
// whole, and the next writer removes what the dead one left.
TEST_F(StoreProcesses, KilledWriterLeavesThePreviousFile)
{
    CProfileStore store(kKey);
    const std::vector<BYTE> a(256 * 1024, 0xAA);
    const std::vector<BYTE> b(256 * 1024, 0xBB);
    ASSERT_TRUE(store.Write({{"DATA", "marker", std::string("kept")}, {"DATA", "big", a}}));
    const std::string folder = std::filesystem::path(store.FilePath()).parent_path();

    std::mt19937 rng(7);
    int killedMidWrite = 0;
    for (int round = 0; round < 40; ++round) {
        pid_t pid = Spawn([&] {
            CProfileStore child(kKey);
            for (int n = 0;; ++n)
                child.WriteBinary("DATA", "big", (n % 2 ? a : b).data(), a.size());
        });
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 100000));
        ::kill(pid, SIGKILL);
        WaitExit(pid);

        killedMidWrite += !LeftoverTemps(folder).empty();
        EXPECT_EQ(store.ReadString("DATA", "marker"), "kept") << round;
        const auto big = store.ReadBinary("DATA", "big");
        ASSERT_TRUE(big) << round;
        EXPECT_TRUE(*big == a || *big == b) << round;
    }
    ASSERT_TRUE(store.WriteDword("DATA", "after", 1));
    EXPECT_TRUE(LeftoverTemps(folder).empty());
    RecordProperty("KilledMidWrite", killedMidWrite);
    EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a write, so nothing was shown";
}

// A disk that fills while the store or an INI file is replaced: the write fails, the previous file
// stays byte for byte, and no temporary file is left.
TEST_F(StoreProcesses, AFullDiskLeavesThePreviousFile)
{
    const std::string ini = Work("full.ini");
    WriteText(ini, "[S]\nkept=1\n");
    CProfileStore store(kKey);
    ASSERT_TRUE(store.WriteString("DATA", "kept", "1"));
    const std::string big(64 * 1024, 'x');
    const struct {
        const char* name;
        std::string file;
        std::function<BOOL()> write;
    } cases[] = {
        {"store", store.FilePath(), [&] { return CProfileStore(kKey).WriteString("DATA", "big", big); }},
        {"ini", ini, [&] { return WritePrivateProfileString("S", "big", big, ini); }},
    };
    for (const auto& c : cases) {
        const std::string before = ReadText(c.file);
        EXPECT_EQ(ExitCodeUnderFileSizeLimit(16 * 1024, [&] { return c.write() ? 1 : 0; }), 0)
            << c.name << ": the failure is reported";
        EXPECT_EQ(ReadText(c.file), before) << c.name;
        EXPECT_TRUE(LeftoverTemps(std::filesystem::path(c.file).parent_path()).empty()) << c.name;
    }
}

} // namespace
