// The batch: three projects, the second broken, through the view (as the batch dialog runs them)
// and through the command line, one process and several.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{

struct Projects {
    fs::path good1, broken, good3;
};

Projects MakeThree(const TempFolder& temp)
{
    const fs::path folder = temp / "projects";
    fs::create_directories(folder);
    return {WriteAviProject(folder, "one.ini", Fixture("noaudio.mpg"), 0),
            WriteAviProject(folder, "two.ini", (temp / "no-such-source.mpg").string(), 1),
            WriteAviProject(folder, "three.ini", Fixture("lpcm.mpg"), 1)};
}

TEST(Batch, ThreeProjectsOneBrokenWriteTheFirstAndThirdAndOneLogBlock)
{
    EngineHarness h;
    const Projects p = MakeThree(h.temp);
    h.host.batchProjects = {p.good1.wstring(), p.broken.wstring(), p.good3.wstring()};
    h.view->OnCommand(cmd::kBatEncode);
    EXPECT_EQ(h.OutputFiles(), (std::vector<std::string>{"Enc0001_noaudio.avi", "Enc0003_lpcm.avi"}));
    ASSERT_EQ(h.host.logLines.size(), 4u);
    EXPECT_EQ(h.host.logLines[0], L"Bat No.0002 ");
    EXPECT_EQ(h.host.logLines[1], p.broken.wstring());
    EXPECT_EQ(h.host.logLines[2], L"Error.No.-005 - The file doesn't open.");
    EXPECT_EQ(h.host.logLines[3], L"");
    EXPECT_TRUE(h.host.errorBoxes.empty());
    EXPECT_TRUE(h.host.messages.empty()) << "a batch shows no end-of-run message";
    EXPECT_TRUE(h.host.questions.empty());
    EXPECT_EQ(h.view->BatchNo(), 0);
    const std::string first = (h.out / "Enc0001_noaudio.avi").string();
    const std::string third = (h.out / "Enc0003_lpcm.avi").string();
    EXPECT_EQ(StreamCount(first, "a"), 0) << "WAV_COMP=0: video only";
    EXPECT_EQ(StreamCount(third, "a"), 1);
    EXPECT_LE(std::fabs(StreamDuration(third, "v") - StreamDuration(third, "a")), 1.0 / 29.97);
}

// Runs the program; returns its exit status, stderr into err.
int RunVistrel(const TempFolder& temp, const std::string& args, std::string& err)
{
    const fs::path errFile = temp / "stderr.txt";
    const std::string command =
        "XDG_CONFIG_HOME='" + (temp / "config").string() + "' XDG_STATE_HOME='" + (temp / "state").string() +
        "' XDG_VIDEOS_DIR='" + (temp / "videos").string() +
        "' '" VISTREL_PROGRAM "' --batch --no-log-program " + args + " 2>'" + errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BatchCommandLine, ExitStatusSaysWhetherEveryProjectSucceeded)
{
    TempFolder temp;
    const Projects p = MakeThree(temp);
    std::string err;
    const fs::path out = temp / "out";
    EXPECT_EQ(RunVistrel(temp,
                         "--out '" + out.string() + "' '" + p.good1.string() + "' '" + p.broken.string() +
                             "' '" + p.good3.string() + "'",
                         err),
              1)
        << err;
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"Enc0001_noaudio.avi", "Enc0003_lpcm.avi"}));
    EXPECT_NE(err.find("Bat No.0002 "), std::string::npos) << err;
    EXPECT_NE(err.find("[3/3] three.ini: "), std::string::npos) << err;
    EXPECT_NE(err.find("failed, Error.No.-005"), std::string::npos) << err;

    const fs::path out2 = temp / "out2";
    EXPECT_EQ(
        RunVistrel(
            temp, "--out '" + out2.string() + "' '" + p.good1.string() + "' '" + p.good3.string() + "'", err),
        0)
        << err;
    EXPECT_EQ(FilesIn(out2), (std::vector<std::string>{"Enc0001_noaudio.avi", "Enc0002_lpcm.avi"}));
    EXPECT_EQ(RunVistrel(temp, "--bogus x.ini", err), 2);
}

TEST(BatchCommandLine, ARunsFolderAndIntervalAreNotStored)
{
    TempFolder temp;
    const Projects p = MakeThree(temp);
    const fs::path out = temp / "this run";
    std::string err;
    ASSERT_EQ(RunVistrel(temp, "--interval 7 --out '" + out.string() + "' '" + p.good1.string() + "'", err),
              0)
        << err;
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"Enc0001_noaudio.avi"}));
    std::ifstream store(temp / "config" / "Software" / "ZELT" / "Vistrel.reg");
    const std::string text((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
    ASSERT_NE(text.find("\"hozon\"="), std::string::npos) << text;
    EXPECT_EQ(text.find(out.string()), std::string::npos) << text;
    EXPECT_EQ(text.find("\"perfile\"=dword:00000007"), std::string::npos) << text;
}

TEST(BatchCommandLine, JobsRunInSeparateProcessesWithUniqueNames)
{
    TempFolder temp;
    const Projects p = MakeThree(temp);
    const fs::path again = WriteAviProject(temp / "projects", "four.ini", Fixture("noaudio.mpg"), 0);
    const fs::path out = temp / "out";
    std::string err;
    EXPECT_EQ(RunVistrel(temp,
                         "--jobs 2 --images jpg --interval 25 --out '" + out.string() + "' '" +
                             p.good1.string() + "' '" + p.good3.string() + "' '" + again.string() + "'",
                         err),
              0)
        << err;
    const std::vector<std::string> files = FilesIn(out);
    for (const char* name : {"Enc0001_noaudio.avi", "Enc0002_lpcm.avi", "Enc0003_noaudio.avi",
                             "lpcm 0000025.jpg", "noaudio 0000050.jpg"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    for (const std::string& f :
         {(out / "Enc0001_noaudio.avi").string(), (out / "Enc0003_noaudio.avi").string()})
        EXPECT_GT(StreamDuration(f, "v"), 2.5) << f;
    EXPECT_NE(err.find("(No.0003)"), std::string::npos) << err;

    // Image names carry no item number: a project whose images take the names of a running project's
    // images waits for it, even with a process free, so no two processes write the same file. The
    // second project here is the shorter one and would end first.
    fs::create_directories(temp / "a");
    fs::create_directories(temp / "b");
    fs::create_symlink(Fixture("dvd/whole.vob"), temp / "a" / "clip.vob");
    fs::create_symlink(Fixture("noaudio.mpg"), temp / "b" / "clip.mpg");
    const fs::path longer =
        WriteAviProject(temp / "projects", "long.ini", (temp / "a" / "clip.vob").string(), 0);
    const fs::path brief =
        WriteAviProject(temp / "projects", "short.ini", (temp / "b" / "clip.mpg").string(), 0);
    std::ofstream(brief, std::ios::app) << "[FILTER_SECTION]\nHANISITEI=1\nOWARI_L=100000\n";
    EXPECT_EQ(RunVistrel(temp,
                         "--jobs 2 --images jpg --interval 25 --out '" + (temp / "out4").string() + "' '" +
                             longer.string() + "' '" + brief.string() + "'",
                         err),
              0)
        << err;
    const std::size_t longerDone = err.find("long.ini: done");
    const std::size_t briefDone = err.find("short.ini: done");
    ASSERT_NE(briefDone, std::string::npos) << err;
    EXPECT_LT(longerDone, briefDone) << err;

    EXPECT_EQ(RunVistrel(temp,
                         "--jobs 3 '" + p.good1.string() + "' '" + p.broken.string() + "' --out '" +
                             (temp / "out3").string() + "'",
                         err),
              1)
        << err;
}

} // namespace
