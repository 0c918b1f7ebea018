// A batch split into shards, as the workers of a job engine run it: `vistrel-cli --shard K/N` in
// separate processes into one shared folder must leave exactly the files of a single run, whatever
// the order the shards run in, and a shard stopped part way resumes without touching what finished.
#include "CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>

namespace
{

const std::vector<std::string> kImages{"--images", "jpg", "--interval", "25"};

// Every file in the folder, the shards' own folder (.vistrel) left out.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& [name, file] : Snapshot(folder, {""}))
        files[name] = file.first;
    return files;
}

// What is left in the shards' folder: journals only once every shard is through.
std::vector<std::string> ShardFolderEntries(const fs::path& folder)
{
    return fs::exists(folder / ".vistrel") ? FilesIn(folder / ".vistrel") : std::vector<std::string>{};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The closing state of each job in JSON progress lines, by batch number.
std::map<int, std::string> ClosingStates(const std::string& output)
{
    std::map<int, std::string> states;
    for (const std::string& line : Lines(output)) {
        const QJsonObject o = JsonLine(line);
        if (o.value(QStringLiteral("state")).toString() != QLatin1String("running"))
            states[o.value(QStringLiteral("job")).toInt()] =
                o.value(QStringLiteral("state")).toString().toStdString();
    }
    return states;
}

// Five projects; the first two play different sources of the same name, so their image files take
// the same names and the second's overwrite the first's in a single run.
std::vector<std::string> FiveProjects(const TempFolder& temp)
{
    fs::create_directories(temp / "a");
    fs::create_directories(temp / "b");
    fs::create_directories(temp / "projects");
    fs::create_symlink(Fixture("noaudio.mpg"), temp / "a" / "clip.mpg");
    fs::create_symlink(Fixture("lpcm.mpg"), temp / "b" / "clip.mpg");
    const fs::path p = temp / "projects";
    return {WriteAviProject(p, "1.ini", (temp / "a" / "clip.mpg").string(), 0).string(),
            WriteAviProject(p, "2.ini", (temp / "b" / "clip.mpg").string(), 1).string(),
            WriteAviProject(p, "3.ini", Fixture("wide.mpg"), 1).string(),
            WriteAviProject(p, "4.ini", Fixture("noaudio.mpg"), 0).string(),
            WriteAviProject(p, "5.ini", Fixture("lpcm.mpg"), 1).string()};
}

TEST(BatchShards, ShardsInAnyOrderWriteTheFilesOfASingleRun)
{
    TempFolder temp;
    const std::vector<std::string> projects = FiveProjects(temp);
    const CliRun single = RunCli(temp, With(With(kImages, {"--out", (temp / "single").string()}), projects));
    ASSERT_EQ(single.status, 0) << single.output;
    const std::map<std::string, std::string> expected = Contents(temp / "single");
    ASSERT_EQ(expected.count("Enc0005_lpcm.avi"), 1u);
    ASSERT_EQ(expected.count("clip 0000075.jpg"), 1u);

    const struct {
        const char* name;
        int shards;
        std::vector<int> order; // the shards, one process after another
    } cases[] = {
        {"one shard", 1, {0}}, {"three shards, last first", 3, {2, 1, 0}}, {"two shards", 2, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = temp / c.name;
        for (const int k : c.order) {
            const std::string shard = std::to_string(k) + "/" + std::to_string(c.shards);
            const CliRun run =
                RunCli(temp, With(With(kImages, {"--shard", shard, "--out", out.string()}), projects));
            ASSERT_EQ(run.status, 0) << run.output;
        }
        EXPECT_EQ(Contents(out), expected) << "the same names and bytes";
        std::vector<std::string> journals;
        for (const int k : c.order)
            journals.push_back("journal-" + std::to_string(k) + "-of-" + std::to_string(c.shards) + ".jsonl");
        std::sort(journals.begin(), journals.end());
        EXPECT_EQ(ShardFolderEntries(out), journals) << "no folder of unfinished files is left";
        const CliRun status = RunCli(temp, {"--status", out.string()});
        EXPECT_EQ(status.status, 0) << status.output;
        EXPECT_TRUE(Contains(status.output, "5 done")) << status.output;
    }

    // A finished unit is left alone on a re-run; --force redoes it, with the same bytes. Shard 0 of 2
    // has units 1, 3 and 5, and 2, whose image names are 1's.
    const fs::path out = temp / "two shards";
    const std::vector<std::string> shard0Files{"Enc0001_", "Enc0002_", "Enc0003_", "Enc0005_"};
    const auto before = Snapshot(out, shard0Files);
    const std::vector<std::string> shard0 =
        With(With(kImages, {"--progress", "json", "--shard", "0/2", "--out", out.string()}), projects);
    const CliRun again = RunCli(temp, shard0);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(ClosingStates(again.output),
              (std::map<int, std::string>{{1, "kept"}, {2, "kept"}, {3, "kept"}, {5, "kept"}}));
    EXPECT_EQ(Snapshot(out, shard0Files), before);
    const CliRun forced = RunCli(temp, With({"--force"}, shard0));
    ASSERT_EQ(forced.status, 0) << forced.output;
    EXPECT_EQ(ClosingStates(forced.output),
              (std::map<int, std::string>{{1, "done"}, {2, "done"}, {3, "done"}, {5, "done"}}));
    const auto redone = Snapshot(out, {"Enc0001_"});
    EXPECT_NE(redone.at("Enc0001_clip.avi").second, before.at("Enc0001_clip.avi").second) << "written again";
    EXPECT_EQ(Contents(out), expected);
}

TEST(BatchShards, ThePlanNamesTheFilesAndTheShardsTheRunUses)
{
    TempFolder temp;
    const std::vector<std::string> projects = FiveProjects(temp);
    const fs::path out = temp / "out";
    const CliRun plan =
        RunCli(temp, With(With(kImages, {"--plan", "--json", "--shard-count", "3", "--out", out.string()}),
                          projects));
    ASSERT_EQ(plan.status, 0) << plan.output;
    const struct {
        int shard;
        const char* video;
        const char* firstImage;
        int pictures; // as played
    } expected[] = {{0, "Enc0001_clip.avi", "clip 0000025.jpg", 75},
                    {0, "Enc0002_clip.avi", "clip 0000025.jpg", 120},
                    {2, "Enc0003_wide.avi", "wide 0000025.jpg", 30},
                    {0, "Enc0004_noaudio.avi", "noaudio 0000025.jpg", 75},
                    {1, "Enc0005_lpcm.avi", "lpcm 0000025.jpg", 120}};
    const std::vector<std::string> lines = Lines(plan.output);
    ASSERT_EQ(lines.size(), std::size(expected)) << plan.output;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const QJsonObject o = JsonLine(lines[i]);
        EXPECT_EQ(o.value(QStringLiteral("unit")).toInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(o.value(QStringLiteral("number")).toInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(o.value(QStringLiteral("project")).toString().toStdString(), projects[i]);
        EXPECT_EQ(o.value(QStringLiteral("shard")).toInt(), expected[i].shard);
        EXPECT_EQ(o.value(QStringLiteral("outputs")).toArray(),
                  QJsonArray{QString::fromStdString((out / expected[i].video).string())});
        EXPECT_EQ(o.value(QStringLiteral("images"))
                      .toArray()
                      .at(0)
                      .toObject()
                      .value(QStringLiteral("first"))
                      .toString()
                      .toStdString(),
                  (out / expected[i].firstImage).string());
        const int pictures = o.value(QStringLiteral("pictures")).toInt();
        EXPECT_GE(pictures, expected[i].pictures * 3 / 4);
        EXPECT_LE(pictures, expected[i].pictures * 5 / 4);
    }
}

TEST(BatchShards, AShardStoppedBySigtermResumesWithoutTouchingWhatFinished)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path p = temp / "projects";
    // Shard 0 of 2 runs units 1 and 3; unit 3 plays 30 s of pictures.
    const std::vector<std::string> projects{
        WriteAviProject(p, "1.ini", Fixture("noaudio.mpg"), 0).string(),
        WriteAviProject(p, "2.ini", Fixture("lpcm.mpg"), 1).string(),
        WriteAviProject(p, "3.ini", std::vector<std::string>(5, Fixture("dvd/whole.vob")), 1).string()};
    const fs::path out = temp / "out";
    const std::vector<std::string> shard0 =
        With({"--progress", "json", "--shard", "0/2", "--out", out.string()}, projects);
    {
        CliProcess process(CliArgv(shard0), temp.Path().string(), FreshFolders(temp.Path()), true);
        std::string line;
        bool third = false;
        while (!third && process.ReadLine(line)) {
            const QJsonObject o = JsonLine(line);
            third = o.value(QStringLiteral("job")).toInt() == 3 &&
                    o.value(QStringLiteral("pictures")).toInt() >= 60;
        }
        ASSERT_TRUE(third) << "unit 3 never reported";
        ::kill(process.Pid(), SIGTERM);
        const std::string rest = process.ReadAll();
        ASSERT_EQ(process.Wait(), 143) << rest;
        EXPECT_EQ(ClosingStates(rest)[3], "interrupted") << rest;
    }
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{".vistrel", "Enc0001_noaudio.avi"}))
        << "nothing of the unit cut short under its final name";
    EXPECT_EQ(ShardFolderEntries(out), (std::vector<std::string>{"journal-0-of-2.jsonl"}))
        << "its files are dropped";
    const CliRun stopped = RunCli(temp, {"--status", out.string()});
    EXPECT_EQ(stopped.status, 1) << stopped.output;
    for (const char* row : {"No.0001  done", "No.0002  not started", "No.0003  interrupted"})
        EXPECT_TRUE(Contains(stopped.output, row)) << row << "\n" << stopped.output;

    // A folder that a killed run of this shard left is stale; another shard's is not ours to touch.
    for (const char* stale : {"part-0-of-2-elsewhere-1", "part-1-of-2-elsewhere-2"}) {
        fs::create_directories(out / ".vistrel" / stale);
        std::ofstream(out / ".vistrel" / stale / "Enc0003_whole.avi") << "half";
    }
    const auto first = Snapshot(out, {"Enc0001_"});
    const CliRun resumed = RunCli(temp, With({"--resume"}, shard0));
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(ClosingStates(resumed.output), (std::map<int, std::string>{{1, "kept"}, {3, "done"}}));
    EXPECT_EQ(Snapshot(out, {"Enc0001_"}), first) << "the finished unit is left alone";
    EXPECT_GT(StreamDuration((out / "Enc0003_whole.avi").string(), "v"), 29.0) << "redone whole";
    EXPECT_EQ(ShardFolderEntries(out),
              (std::vector<std::string>{"journal-0-of-2.jsonl", "part-1-of-2-elsewhere-2"}));

    const CliRun other = RunCli(temp, With({"--shard", "1/2", "--out", out.string()}, projects));
    ASSERT_EQ(other.status, 0) << other.output;
    const CliRun status = RunCli(temp, {"--status", out.string(), "--json"});
    EXPECT_EQ(status.status, 0) << status.output;
    std::map<int, std::string> states;
    for (const std::string& line : Lines(status.output))
        states[JsonLine(line).value(QStringLiteral("number")).toInt()] =
            JsonLine(line).value(QStringLiteral("state")).toString().toStdString();
    EXPECT_EQ(states, (std::map<int, std::string>{{1, "done"}, {2, "done"}, {3, "done"}})) << status.output;
}

TEST(BatchShards, AJournalNamingFilesOutsideTheFolderOrCutShortIsNotTakenAsDone)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const std::string project =
        WriteAviProject(temp / "projects", "1.ini", Fixture("noaudio.mpg"), 0).string();
    const fs::path out = temp / "out";
    const std::vector<std::string> args{"--progress", "json",       "--shard", "0/1",
                                        "--out",      out.string(), project};
    ASSERT_EQ(RunCli(temp, args).status, 0);
    // The shared folder is anybody's to write: its done record now names a file beside the folder,
    // which exists, and a line cut short by a crash follows.
    const fs::path journal = out / ".vistrel" / "journal-0-of-1.jsonl";
    std::ifstream in(journal);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string name = "\"Enc0001_noaudio.avi\"";
    ASSERT_NE(text.find(name), std::string::npos) << text;
    text.replace(text.find(name), name.size(), "\"../outside.avi\"");
    std::ofstream(journal) << text << "{\"record\":\"unit\",\"state\":\"do";
    std::ofstream(temp / "outside.avi") << "not ours";
    fs::remove(out / "Enc0001_noaudio.avi");

    const CliRun again = RunCli(temp, args);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(ClosingStates(again.output), (std::map<int, std::string>{{1, "done"}}));
    EXPECT_GT(DecodedFrames((out / "Enc0001_noaudio.avi").string()), 0);
    const CliRun status = RunCli(temp, {"--status", out.string()});
    EXPECT_EQ(status.status, 0) << status.output;
    std::ifstream lines(journal);
    int starts = 0;
    for (std::string line; std::getline(lines, line);)
        starts += QJsonDocument::fromJson(QByteArray::fromStdString(line))
                      .object()
                      .value(QStringLiteral("record")) == QStringLiteral("start");
    EXPECT_EQ(starts, 2) << "the second run's start record is a line of its own";
}

TEST(BatchShards, ShardOptionsThatCannotWorkAreRefused)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const std::string project =
        WriteAviProject(temp / "projects", "1.ini", Fixture("noaudio.mpg"), 0).string();
    const std::string out = (temp / "out").string();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--shard", "0/2", project}, 2, "usage:"}, // no shared folder named
        {{"--shard", "2/2", "--out", out, project}, 2, "usage:"},
        {{"--shard", "0/2", "--jobs", "2", "--out", out, project}, 2, "usage:"},
        {{"--force", "--out", out, project}, 2, "usage:"},
        {{"--shard", "0/2", "--force", "--resume", "--out", out, project}, 2, "usage:"},
        {{"--status", out, project}, 2, "usage:"},
        {{"--shard", "auto", "--out", out, project}, 2, "--shard auto needs SLURM_ARRAY_TASK_ID"},
        {{"--status", (temp / "projects").string()}, 3, "holds no shard's journal"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(temp, c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(Contains(run.output, c.says)) << run.output;
    }
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
