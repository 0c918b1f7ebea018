// The commands vistrel-cli runs when a project ends (--on-done) and when the batch ends
// (--on-batch-done): a script of the test's records every call's arguments and environment, and the
// records are held against what the batch really did and wrote.
#include "CliRun.h"
#include "CommandRecorder.h"
#include "EndCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace
{

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string FixturesFolder()
{
    const char* folder = std::getenv("VISTREL_FIXTURES");
    return folder ? folder : "";
}

// Every file in the folder but the shards' own folder, as paths.
std::vector<std::string> PathsIn(const fs::path& folder)
{
    std::vector<std::string> paths;
    for (const std::string& name : FilesIn(folder))
        if (name != ".vistrel")
            paths.push_back((folder / name).string());
    return paths;
}

// Each way vistrel-cli runs a batch tells each project's end and the batch's end: a project that
// wrote an AVI file and three JPEG files, and one whose source is missing.
TEST(BatchEndCommands, EachProjectAndTheBatchAreToldTheirOutcomeAndEveryFileWritten)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {
        {"one process", {}},
        {"jobs", {"--jobs", "2"}},
        {"shard", {"--shard", "0/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        fs::create_directories(temp / "projects");
        const fs::path good = WriteAviProject(temp / "projects", "good.ini", Fixture("noaudio.mpg"), 0);
        const fs::path broken =
            WriteAviProject(temp / "projects", "broken.ini", (temp / "none.mpg").string(), 0);
        const CCommandRecorder onDone(temp.Path(), "on-done.sh");
        const CCommandRecorder onBatch(temp.Path(), "on-batch.sh");
        const fs::path out = temp / "out";
        const std::vector<std::string> args =
            With(c.options, {"--images", "jpg", "--interval", "25", "--out", out.string(), "--on-done",
                             onDone.Path() + " project", "--on-batch-done", onBatch.Path() + " batch",
                             good.string(), broken.string()});
        const CliRun run = RunCli(temp, args);
        EXPECT_EQ(run.status, 1) << run.output;

        std::vector<RecordedCall> projects = onDone.Calls();
        ASSERT_EQ(projects.size(), 2u) << run.output;
        // --jobs ends its projects in any order.
        std::sort(projects.begin(), projects.end(), [](const RecordedCall& a, const RecordedCall& b) {
            return a.env.at("VISTREL_PROJECT") > b.env.at("VISTREL_PROJECT");
        });
        const RecordedCall& done = projects[0];
        EXPECT_EQ(done.args, std::vector<std::string>{"project"});
        EXPECT_EQ(done.env.at("VISTREL_PROJECT"), good.string());
        EXPECT_EQ(done.env.at("VISTREL_STATUS"), "done");
        EXPECT_EQ(done.env.at("VISTREL_ERROR"), "0");
        const std::string o = out.string();
        const std::vector<std::string> written{o + "/Enc0001_noaudio.avi", o + "/noaudio 0000025.jpg",
                                               o + "/noaudio 0000050.jpg", o + "/noaudio 0000075.jpg"};
        EXPECT_EQ(ListedOutputs(done), written);
        // Exactly what the batch left in the folder.
        EXPECT_EQ(PathsIn(out), (std::vector<std::string>{written[0], written[1], written[2], written[3]}));
        EXPECT_EQ(DecodedFrames(written[0]), 75);

        const RecordedCall& failed = projects[1];
        EXPECT_EQ(failed.env.at("VISTREL_PROJECT"), broken.string());
        EXPECT_EQ(failed.env.at("VISTREL_STATUS"), "failed");
        EXPECT_EQ(failed.env.at("VISTREL_ERROR"), "-5");
        EXPECT_EQ(ListedOutputs(failed), std::vector<std::string>{});

        const std::vector<RecordedCall> batch = onBatch.Calls();
        ASSERT_EQ(batch.size(), 1u) << run.output;
        EXPECT_EQ(batch[0].args, std::vector<std::string>{"batch"});
        // The inherited environment (CTest's VISTREL_FIXTURES) with the batch's outcome.
        EXPECT_EQ(batch[0].env, (std::map<std::string, std::string>{{"VISTREL_STATUS", "failed"},
                                                                    {"VISTREL_DONE_COUNT", "1"},
                                                                    {"VISTREL_FAILED_COUNT", "1"},
                                                                    {"VISTREL_EXIT_STATUS", "1"},
                                                                    {"VISTREL_FIXTURES", FixturesFolder()}}));
    }
}

// A signal ends the batch: the project it cut short is told "interrupted" with its files, which stay
// and play; the skipped ones are not told; the batch is told the signal's exit status.
TEST(BatchEndCommands, ASignalsInterruptedProjectAndBatchAreToldSo)
{
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        TempFolder temp;
        fs::create_directories(temp / "projects");
        const CCommandRecorder onDone(temp.Path(), "on-done.sh");
        const CCommandRecorder onBatch(temp.Path(), "on-batch.sh");
        std::vector<std::string> args{
            "--progress", "json",        "--jobs",          jobs,          "--out", (temp / "out").string(),
            "--on-done",  onDone.Path(), "--on-batch-done", onBatch.Path()};
        for (const char* name : {"a.ini", "b.ini", "c.ini"})
            args.push_back(WriteAviProject(temp / "projects", name, Fixture("dvd/whole.vob"), 1).string());
        CliProcess process(CliArgv(args), temp.Path().string(), FreshFolders(temp.Path()));
        // Waits for a second of pictures of the first project.
        std::string line;
        bool pictures = false;
        while (!pictures && process.ReadLine(line)) {
            const QJsonObject o = JsonLine(line);
            pictures = o.value(QStringLiteral("job")).toInt() == 1 &&
                       o.value(QStringLiteral("pictures")).toInt() >= 60;
        }
        ASSERT_TRUE(pictures) << "no pictures reported";
        ::kill(process.Pid(), SIGINT);
        const std::string rest = process.ReadAll();
        EXPECT_EQ(process.Wait(), 130) << rest;

        const std::vector<RecordedCall> projects = onDone.Calls();
        ASSERT_FALSE(projects.empty()) << rest;
        EXPECT_LE(projects.size(), 2u) << "a skipped project was told";
        for (const RecordedCall& call : projects) {
            EXPECT_EQ(call.env.at("VISTREL_STATUS"), "interrupted");
            EXPECT_EQ(call.env.at("VISTREL_ERROR"), "0");
            const std::vector<std::string> listed = ListedOutputs(call);
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_TRUE(fs::exists(listed[0])) << listed[0];
        }
        // The first project is among them, whatever order --jobs ended them in, its file playing the
        // pictures it had reported.
        EXPECT_GT(DecodedFrames((temp / "out" / "Enc0001_whole.avi").string()), 30);
        EXPECT_TRUE(std::any_of(projects.begin(), projects.end(), [&](const RecordedCall& call) {
            return call.env.at("VISTREL_PROJECT") == (temp / "projects" / "a.ini").string() &&
                   call.env.at("VISTREL_OUTPUT_1") == (temp / "out" / "Enc0001_whole.avi").string();
        }));
        const std::vector<RecordedCall> batch = onBatch.Calls();
        ASSERT_EQ(batch.size(), 1u) << rest;
        EXPECT_EQ(batch[0].env.at("VISTREL_STATUS"), "interrupted");
        EXPECT_EQ(batch[0].env.at("VISTREL_EXIT_STATUS"), "130");
        EXPECT_EQ(batch[0].env.at("VISTREL_DONE_COUNT"), "0");
        EXPECT_EQ(batch[0].env.at("VISTREL_FAILED_COUNT"), "0");
    }
}

// A shard's unit that finished before is not run again: no --on-done, but the batch counts it done.
TEST(BatchEndCommands, AShardsKeptUnitIsCountedWithoutItsCommand)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path good = WriteAviProject(temp / "projects", "good.ini", Fixture("noaudio.mpg"), 0);
    const fs::path out = temp / "out";
    ASSERT_EQ(RunCli(temp, {"--shard", "0/1", "--out", out.string(), good.string()}).status, 0);
    const CCommandRecorder onDone(temp.Path(), "on-done.sh");
    const CliRun again = RunCli(temp, {"--shard", "0/1", "--out", out.string(), "--on-done", onDone.Path(),
                                       "--on-batch-done", onDone.Path(), good.string()});
    EXPECT_EQ(again.status, 0) << again.output;
    const std::vector<RecordedCall> calls = onDone.Calls();
    ASSERT_EQ(calls.size(), 1u) << again.output;
    EXPECT_EQ(calls[0].env.at("VISTREL_STATUS"), "done");
    EXPECT_EQ(calls[0].env.at("VISTREL_DONE_COUNT"), "1");
    EXPECT_EQ(calls[0].env.count("VISTREL_PROJECT"), 0u);
}

// No shell comes between: quotes group words, and ;, $(...) and single quotes arrive as they stand.
TEST(BatchEndCommands, TheCommandIsSplitAtSpacesAndQuotesWithoutAShell)
{
    TempFolder temp;
    const CCommandRecorder record(temp.Path(), "record.sh");
    const fs::path touched = temp / "touched";
    const std::string command =
        record.Path() + R"( "a b"  c;d $(touch )" + touched.string() + R"() 'e f' "say """hi""" ")";
    const CliRun run = RunCli(temp, {"--on-batch-done", command, (temp / "missing.ini").string()});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::vector<RecordedCall> calls = record.Calls();
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"a b", "c;d", "$(touch", touched.string() + ")", "'e",
                                                       "f'", "say \"hi\" "}));
    EXPECT_FALSE(fs::exists(touched));
}

// A command that fails in any way is named once with its reason, and the batch's exit status is its
// own: 0 after a good project, 1 after a failed one.
TEST(BatchEndCommands, AFailingCommandIsReportedOnceAndLeavesTheExitStatus)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path good = WriteAviProject(temp / "projects", "good.ini", Fixture("noaudio.mpg"), 0);
    const fs::path missing = temp / "projects" / "missing.ini";
    const CCommandRecorder exit3(temp.Path(), "exit3.sh", "exit 3");
    const CCommandRecorder killed(temp.Path(), "killed.sh", "kill -KILL $$");
    const std::string absent = (temp / "no-such-program").string();
    const struct {
        std::string option;
        std::string command;
        std::string reason;
    } cases[] = {
        {"--on-done", exit3.Path(), "exited with status 3"},
        {"--on-batch-done", exit3.Path() + " x", "exited with status 3"},
        {"--on-done", killed.Path(), "was killed by signal 9"},
        {"--on-done", absent + " x", "cannot be started (execve: No such file or directory)"},
        {"--on-batch-done", absent, "cannot be started (execve: No such file or directory)"},
    };
    for (const auto& c : cases) {
        for (const auto& [project, status] : {std::pair{good, 0}, std::pair{missing, 1}}) {
            SCOPED_TRACE(c.option + " " + c.command + " " + project.filename().string());
            const fs::path out = temp / "out";
            fs::remove_all(out);
            const CliRun run = RunCli(temp, {"--out", out.string(), c.option, c.command, project.string()});
            EXPECT_EQ(run.status, status) << run.output;
            const std::string line =
                "vistrel-cli: the command \"" + c.command + "\" failed: " + c.reason + "\n";
            const auto at = run.output.find(line);
            EXPECT_NE(at, std::string::npos) << run.output;
            EXPECT_EQ(run.output.find(line, at + 1), std::string::npos) << run.output;
        }
    }
}

// A list of files too long for one variable comes in the file alone: the command still starts.
TEST(BatchEndCommands, AListTooLongForTheEnvironmentComesInTheFileAlone)
{
    TempFolder temp;
    const CCommandRecorder record(temp.Path(), "record.sh");
    ProjectEnd end{QStringLiteral("done"), 0, QStringLiteral("/p/long.ini"), {}};
    std::vector<std::string> files;
    while (end.outputs.join(u'\n').size() <= 2 * kOutputsInEnvironment) {
        files.push_back("/videos/Vistrel/a long name for a picture " + std::to_string(files.size()) + ".jpg");
        end.outputs << QString::fromStdString(files.back());
    }
    EXPECT_EQ(RunEndCommand(QString::fromStdString(record.Path()), end), QString());
    const std::vector<RecordedCall> calls = record.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].env.at("VISTREL_OUTPUT_COUNT"), std::to_string(files.size()));
    EXPECT_EQ(calls[0].env.count("VISTREL_OUTPUT_1"), 0u);
    EXPECT_EQ(calls[0].env.count("VISTREL_OUTPUTS"), 0u);
    EXPECT_EQ(calls[0].outputsFile, files);
    EXPECT_EQ(calls[0].env.at("VISTREL_PROJECT"), "/p/long.ini");
}

} // namespace
