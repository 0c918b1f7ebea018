// The command-line program as scripts meet it: vistrel-cli run as a process from a working folder
// of the test's, with fresh settings, state, runtime and videos folders.
#include "BatchJournal.h"
#include "CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace
{

// ffprobe: the container's duration in seconds, as a player reads it from the header and index.
double FormatDuration(const fs::path& file)
{
    const std::string text =
        RunCapture("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'");
    // Returns -1 when ffprobe prints nothing or text not starting with a digit, such as N/A. A
    // file without a readable duration then fails the caller's 0.9 check rather than throwing from
    // stod.
    return text.empty() || text[0] < '0' || text[0] > '9' ? -1.0 : std::stod(text);
}

TEST(BatchCli, APipedFailureEndsAtOnceNamingTheFileAtFault)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    // Two causes are covered: a project whose source is missing, and a project file that does not
    // exist.
    const fs::path noSource =
        WriteAviProject(temp / "projects", "two.ini", (temp / "no-such-source.mpg").string(), 1);
    const fs::path noProject = temp / "projects" / "missing.ini";
    const struct {
        fs::path project;
        std::string cause;
    } cases[] = {
        {noSource, "    source " + (temp / "no-such-source.mpg").string() + ": No such file or directory"},
        {noProject, "    project " + noProject.string() + ": No such file or directory"},
    };
    // bash runs the program as $0 with the project as $1, merges stderr into stdout and pipes
    // everything through cat. It exits with the program's own status taken from PIPESTATUS, not
    // cat's.
    for (const auto& c : cases) {
        // The pipe ends only when every process holding it has let it go.
        CliProcess piped({"/bin/bash", "-c", "\"$0\" \"$1\" 2>&1 | cat; exit ${PIPESTATUS[0]}", VISTREL_CLI,
                          c.project.string()},
                         temp.Path().string(), FreshFolders(temp.Path()));
        const std::string output = piped.ReadAll();
        // By the time the output is read to its end, the process must have ended, with status 1.
        EXPECT_TRUE(piped.Ended()) << output;
        EXPECT_EQ(piped.Wait(), 1) << output;
        // The failure line gives the position [1/1], the project's file name, and the error with
        // its number. The cause follows on its own line, indented four spaces.
        EXPECT_TRUE(Contains(output, "[1/1] " + c.project.filename().string() +
                                         ": failed, Error.No.-005 - The file doesn't open. (No.0001)\n" +
                                         c.cause + "\n"))
            << output;
        // Neither the log program's runtime entry nor its log file may appear in the fresh run and
        // state folders.
        EXPECT_FALSE(fs::exists(temp / "run" / "vistrel-quillet")) << "the log program was started";
        EXPECT_FALSE(fs::exists(temp / "state" / "vistrel" / "quillet.log")) << "the log program was started";
    }
}

TEST(BatchCli, FinishedProjectsListTheFilesTheyWrote)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path project = WriteAviProject(temp / "projects", "one.ini", Fixture("noaudio.mpg"), 0);
    const fs::path out = temp / "out";
    const CliRun run =
        RunCli(temp, {"--images", "jpg,png", "--interval", "25", "--out", out.string(), project.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string o = out.string();
    EXPECT_TRUE(Contains(run.output, "\n    wrote " + o + "/Enc0001_noaudio.avi\n")) << run.output;
    for (const std::string type : {"jpg", "png"}) {
        std::string upper = type;
        // The summary line names the type in capitals, "JPG" and "PNG".
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_TRUE(Contains(run.output, "\n    wrote 3 " + upper + " files, first " + o +
                                             "/noaudio 0000025." + type + ", last " + o +
                                             "/noaudio 0000075." + type + "\n"))
            << run.output;
    }
}

TEST(BatchCli, VideoNoneWritesOnlyImageFiles)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path avi = WriteAviProject(temp / "projects", "avi.ini", Fixture("noaudio.mpg"), 0);
    const fs::path wmv = temp / "projects" / "wmv.ini";
    // A hand-written project whose destination is a WMV name, so the two projects differ in video
    // kind.
    std::ofstream(wmv) << "[SRC]\nSRC_NAME000=" << Fixture("lpcm.mpg") << "\n[DST]\nDST_NAME=x.wmv\n";
    const struct {
        std::vector<std::string> options;
        std::string extension;
    } cases[] = {
        {{"--video", "none"}, ".jpg"},
        {{"--video", "none", "--images", "png"}, ".png"},
    };
    // Each case writes to its own folder. With --video none, every file there must carry the image
    // extension, and images of both projects must appear. The first case gives no --images and
    // still expects .jpg.
    for (const auto& c : cases) {
        const fs::path out = temp / ("out" + c.extension);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--interval", "25", "--out", out.string(), avi.string(), wmv.string()});
        const CliRun run = RunCli(temp, args);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> files = FilesIn(out);
        ASSERT_FALSE(files.empty());
        for (const std::string& name : files)
            EXPECT_EQ(fs::path(name).extension(), c.extension) << name;
        EXPECT_NE(std::find(files.begin(), files.end(), "noaudio 0000075" + c.extension), files.end());
        EXPECT_NE(std::find(files.begin(), files.end(), "lpcm 0000025" + c.extension), files.end());
    }
}

TEST(BatchCli, JsonProgressIsOneObjectALine)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path good1 = WriteAviProject(temp / "projects", "one.ini", Fixture("noaudio.mpg"), 0);
    const fs::path broken = WriteAviProject(temp / "projects", "two.ini", (temp / "none.mpg").string(), 1);
    const fs::path good3 = WriteAviProject(temp / "projects", "three.ini", Fixture("lpcm.mpg"), 1);
    // The run is made with one job and with two; the broken middle project makes the status 1
    // either way.
    for (const std::string jobs : {"1", "2"}) {
        const fs::path out = temp / ("out" + jobs);
        const CliRun run = RunCli(temp, {"--progress", "json", "--jobs", jobs, "--out", out.string(),
                                         good1.string(), broken.string(), good3.string()});
        EXPECT_EQ(run.status, 1) << run.output;
        std::map<int, QJsonObject> closing;
        int pictureReports = 0;
        // Every line must parse as an object carrying all ten keys. Running lines with a positive
        // picture count are counted. Any other line is taken as the job's closing line and stored
        // by job number, a later one replacing an earlier one.
        for (const std::string& line : Lines(run.output)) {
            const QJsonObject o = JsonLine(line);
            for (const char* key : {"job", "project", "pictures", "total", "fps", "elapsed", "remaining",
                                    "state", "outputs", "images"})
                EXPECT_TRUE(o.contains(QLatin1String(key))) << key << " in " << line;
            if (o.value(QStringLiteral("state")).toString() == QLatin1String("running"))
                pictureReports += o.value(QStringLiteral("pictures")).toInt() > 0 ? 1 : 0;
            else
                closing[o.value(QStringLiteral("job")).toInt()] = o;
        }
        EXPECT_GT(pictureReports, 0) << run.output;
        ASSERT_EQ(closing.size(), 3u) << run.output;
        EXPECT_EQ(closing[1].value(QStringLiteral("state")).toString(), QStringLiteral("done"));
        // The done job lists its single output, the numbered AVI in the out folder.
        EXPECT_EQ(closing[1].value(QStringLiteral("outputs")).toArray(),
                  QJsonArray{QString::fromStdString((out / "Enc0001_noaudio.avi").string())});
        EXPECT_EQ(closing[2].value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
        // The failed job reports error -5 and a cause ending with the missing file.
        EXPECT_EQ(closing[2].value(QStringLiteral("error")).toInt(), -5);
        EXPECT_TRUE(closing[2]
                        .value(QStringLiteral("cause"))
                        .toString()
                        .endsWith(QStringLiteral("none.mpg: No such file or directory")));
        EXPECT_EQ(closing[3].value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    }
}

// The one-picture run that opens a project's source is no progress of the project: a project that
// fails at its outputs shows none, a short one only its own pictures.
TEST(BatchCli, ProgressIsThatOfTheRunThatWrites)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path project = WriteAviProject(temp / "projects", "one.ini", Fixture("noaudio.mpg"), 0);
    std::ofstream(temp / "a-file") << "x";
    // --out names a path under a regular file, so the output folder cannot be made and the project
    // fails. Its line must show no picture count, not even the opening run's.
    const CliRun failed = RunCli(temp, {"--out", (temp / "a-file" / "out").string(), project.string()});
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_TRUE(Contains(failed.output, "[1/1] one.ini: failed, ")) << failed.output;
    EXPECT_FALSE(Contains(failed.output, " pictures")) << failed.output;

    const CliRun done = RunCli(temp, {"--out", (temp / "out").string(), project.string()});
    ASSERT_EQ(done.status, 0) << done.output;
    EXPECT_TRUE(Contains(done.output, "[1/1] one.ini: done, ")) << done.output;
    // A finished project must not report the single picture of the opening run.
    EXPECT_FALSE(Contains(done.output, ": 1 pictures")) << done.output;
}

// A project's AVI data rate reaches the compressor: an MPEG-4 AVI keeps it, within a tenth, as the
// ceiling of its quality, where no rate leaves the quality's own, higher one.
TEST(BatchCli, AnAviProjectsDataRateLimitsItsVideo)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    std::map<int, double> bitRates;
    for (const int rate : {0, 100, 300}) {
        const fs::path project = temp / "projects" / ("rate" + std::to_string(rate) + ".ini");
        // Each project asks for FMP4 at quality 100 with one data rate, and WAV_COMP=0.
        std::ofstream(project) << "[SRC]\nSRC_NAME000=" << Fixture("dvd/whole.vob")
                               << "\n[DST]\nDST_NAME=x.avi\n"
                               << "[AVI]\nAVI_HANDLER=" << MakeFourCC('F', 'M', 'P', '4')
                               << "\nAVI_QUALITY=100\nAVI_DATARATE=" << rate << "\nWAV_COMP=0\n";
        const fs::path out = temp / ("out" + std::to_string(rate));
        const CliRun run = RunCli(temp, {"--out", out.string(), project.string()});
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string text =
            RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=bit_rate "
                       "-of csv=p=0 '" +
                       (out / "Enc0001_whole.avi").string() + "'");
        ASSERT_FALSE(text.empty() || text[0] < '0' || text[0] > '9') << text;
        bitRates[rate] = std::stod(text);
    }
    for (const int rate : {100, 300}) {
        // The rate is read as kilobytes of 1024 per second. For example, 100 gives 819200 bit/s,
        // so the measured rate must lie between 573440 and 901120.
        const double bits = rate * 1024.0 * 8;
        EXPECT_LT(bitRates[rate], bits * 1.1) << rate;
        EXPECT_GT(bitRates[rate], bits * 0.7) << rate;
    }
    // Rate 0 leaves only the quality. Its rate must exceed 1.3 times that of the 300 run.
    EXPECT_GT(bitRates[0], bitRates[300] * 1.3) << "the quality alone takes more than the rates tried";
}

TEST(BatchCli, JobsShowTheProgressOfEveryRunningJob)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path longer = WriteAviProject(temp / "projects", "long.ini", Fixture("dvd/whole.vob"), 0);
    const fs::path brief = WriteAviProject(temp / "projects", "short.ini", Fixture("noaudio.mpg"), 0);
    // Matches a running line of each job with a picture count of 1 or more.
    const std::regex longRunning(R"(\[1/2\] long\.ini: [1-9][0-9]* pictures)");
    const std::regex briefRunning(R"(\[2/2\] short\.ini: [1-9][0-9]* pictures)");

    const CliRun plain =
        RunCli(temp, {"--jobs", "2", "--out", (temp / "plain").string(), longer.string(), brief.string()});
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_TRUE(std::regex_search(plain.output, longRunning)) << plain.output;
    EXPECT_TRUE(std::regex_search(plain.output, briefRunning)) << plain.output;
    // Without a terminal, the output holds no escape sequences.
    EXPECT_FALSE(Contains(plain.output, "\033[")) << "no cursor moves off a terminal";

    // On a terminal the block of running jobs is rewritten in place.
    const std::string command = std::string("'") + VISTREL_CLI + "' --jobs 2 --out '" +
                                (temp / "terminal").string() + "' '" + longer.string() + "' '" +
                                brief.string() + "'";
    // script runs the command on a pseudo-terminal, quietly, returns the command's status and
    // sends its typescript to /dev/null.
    CliProcess terminal({"/usr/bin/script", "-qec", command, "/dev/null"}, temp.Path().string(),
                        FreshFolders(temp.Path()));
    const std::string output = terminal.ReadAll();
    ASSERT_EQ(terminal.Wait(), 0) << output;
    EXPECT_TRUE(std::regex_search(output, longRunning)) << output;
    EXPECT_TRUE(std::regex_search(output, briefRunning)) << output;
    // ESC [1A or ESC [2A moves the cursor up one or two lines to rewrite the block of running
    // jobs.
    EXPECT_TRUE(std::regex_search(output, std::regex("\033\\[[12]A"))) << "cursor moves up";
}

TEST(BatchCli, ASignalStopsTheRunningProjectWithPlayableFilesAndSkipsTheRest)
{
    const struct {
        int signal;
        const char* jobs;
        int status;
    } cases[] = {{SIGINT, "1", 130}, {SIGTERM, "1", 143}, {SIGINT, "2", 130}};
    // Expected statuses follow the shell's 128 plus the signal number: SIGINT (2) gives 130,
    // SIGTERM (15) gives 143.
    for (const auto& c : cases) {
        TempFolder temp;
        fs::create_directories(temp / "projects");
        std::vector<std::string> args{"--progress", "json",  "--jobs",
                                      c.jobs,       "--out", (temp / "out").string()};
        for (const char* name : {"a.ini", "b.ini", "c.ini"})
            args.push_back(WriteAviProject(temp / "projects", name, Fixture("dvd/whole.vob"), 1).string());
        CliProcess process(CliArgv(args), temp.Path().string(), FreshFolders(temp.Path()));
        // Waits for a second of pictures of the first project.
        std::string line;
        bool pictures = false;
        // Reads until job 1 has reported at least 60 pictures. If the output ends first, the check
        // below fails.
        while (!pictures && process.ReadLine(line)) {
            const QJsonObject o = JsonLine(line);
            pictures = o.value(QStringLiteral("job")).toInt() == 1 &&
                       o.value(QStringLiteral("pictures")).toInt() >= 60;
        }
        ASSERT_TRUE(pictures) << "no pictures reported";
        ::kill(process.Pid(), c.signal);
        const std::string rest = process.ReadAll();
        EXPECT_EQ(process.Wait(), c.status) << rest;
        std::map<int, std::string> states;
        // Each remaining line is parsed for its job and state, and the last state per job is kept.
        // Job 1 must close as interrupted and job 3 as skipped.
        for (const std::string& l : Lines(rest))
            states[JsonLine(l).value(QStringLiteral("job")).toInt()] =
                JsonLine(l).value(QStringLiteral("state")).toString().toStdString();
        EXPECT_EQ(states[1], "interrupted") << rest;
        EXPECT_EQ(states[3], "skipped") << rest;
        // A duration over 0.9 s read from the header and index shows the interrupted AVI was
        // closed so that it plays.
        EXPECT_GT(FormatDuration(temp / "out" / "Enc0001_whole.avi"), 0.9) << "the index is written";
        EXPECT_FALSE(fs::exists(temp / "out" / "Enc0003_whole.avi"));
    }
}

TEST(BatchCli, RelativePathsAreTakenFromTheWorkingFolder)
{
    TempFolder temp;
    const fs::path work = temp / "work";
    fs::create_directories(work / "clips");
    // The source is reached through a link in clips. The project names it by the relative path
    // clips/a.mpg.
    fs::create_symlink(Fixture("noaudio.mpg"), work / "clips" / "a.mpg");
    WriteAviProject(work, "relative.ini", "clips/a.mpg", 0);
    // Run from work with a relative --out, so both the source and the out folder resolve from
    // work. The AVI takes its name from the link, a.
    const CliRun run = RunCli(temp, {"--out", "out", "relative.ini"}, work);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(work / "out" / "Enc0001_a.avi")) << run.output;
}

TEST(BatchCli, TheDefaultOutputFolderIsMadeWhenFirstWrittenTo)
{
    const struct {
        bool sourceExists;
        bool folderMade;
    } cases[] = {{false, false}, {true, true}};
    // A missing source gives status 1 and no Vistrel folder under videos. An existing one makes
    // the folder and writes the AVI into it.
    for (const auto& c : cases) {
        TempFolder temp;
        fs::create_directories(temp / "projects");
        const fs::path project =
            WriteAviProject(temp / "projects", "p.ini",
                            c.sourceExists ? Fixture("noaudio.mpg") : (temp / "x.mpg").string(), 0);
        const CliRun run = RunCli(temp, {project.string()});
        EXPECT_EQ(run.status, c.sourceExists ? 0 : 1) << run.output;
        EXPECT_EQ(fs::exists(temp / "videos" / "Vistrel"), c.folderMade) << run.output;
        EXPECT_EQ(fs::exists(temp / "videos" / "Vistrel" / "Enc0001_noaudio.avi"), c.sourceExists);
    }
}

// Runs a batch with --progress json and kills it once its second job has reported 60 pictures: the
// small pipe holds the process there once the test stops reading.
void KillInTheSecondJob(const TempFolder& temp, const std::vector<std::string>& args)
{
    CliProcess process(CliArgv(args), temp.Path().string(), FreshFolders(temp.Path()), true);
    std::string line;
    bool second = false;
    // Reads lines until job 2 reports 60 pictures or more. The process is then killed without
    // warning, and Wait reports the negated signal number.
    while (!second && process.ReadLine(line)) {
        const QJsonObject o = JsonLine(line);
        second =
            o.value(QStringLiteral("job")).toInt() == 2 && o.value(QStringLiteral("pictures")).toInt() >= 60;
    }
    ASSERT_TRUE(second) << "the second job never reported";
    ::kill(process.Pid(), SIGKILL);
    ASSERT_EQ(process.Wait(), -SIGKILL);
}

TEST(BatchCli, AKilledBatchResumesFromTheProjectItStoppedInWithItsNumbering)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path out = temp / "out";
    std::vector<std::string> args{"--progress", "json", "--images", "jpg",
                                  "--interval", "50",   "--out",    out.string()};
    // The projects are given in the order one, two, three, so their outputs carry the numbers
    // 0001, 0002 and 0003.
    args.push_back(WriteAviProject(temp / "projects", "one.ini", Fixture("noaudio.mpg"), 0).string());
    // 30 s of pictures: far more progress lines than the small pipe holds.
    args.push_back(WriteAviProject(temp / "projects", "two.ini",
                                   std::vector<std::string>(5, Fixture("dvd/whole.vob")), 0)
                       .string());
    args.push_back(WriteAviProject(temp / "projects", "three.ini", Fixture("lpcm.mpg"), 0).string());
    ASSERT_NO_FATAL_FAILURE(KillInTheSecondJob(temp, args));
    // Files beginning "Enc0001_" or "noaudio " belong to the first project. With images every 50
    // pictures, it left its AVI and one JPEG.
    const std::vector<std::string> firstFiles{"Enc0001_", "noaudio "};
    const auto first = Snapshot(out, firstFiles);
    ASSERT_EQ(first.size(), 2u) << "the AVI file and a JPEG file";
    ASSERT_TRUE(fs::exists(out / "whole 0000050.jpg")) << "the second project had begun";
    ASSERT_FALSE(fs::exists(out / "Enc0003_lpcm.avi"));

    // --resume is given no projects or outputs. Only jobs 2 and 3 may close, both done, so the
    // finished first project is not run again.
    const CliRun resumed = RunCli(temp, {"--resume", "--progress", "json"});
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    std::map<int, std::string> states;
    for (const std::string& l : Lines(resumed.output)) {
        const QJsonObject o = JsonLine(l);
        if (o.value(QStringLiteral("state")).toString() != QLatin1String("running"))
            states[o.value(QStringLiteral("job")).toInt()] =
                o.value(QStringLiteral("state")).toString().toStdString();
    }
    EXPECT_EQ(states, (std::map<int, std::string>{{2, "done"}, {3, "done"}})) << resumed.output;
    EXPECT_EQ(Snapshot(out, firstFiles), first) << "the first project's files are left as they were";
    // Over 29 s of video shows the second project was encoded from its first picture.
    EXPECT_GT(StreamDuration((out / "Enc0002_whole.avi").string(), "v"), 29.0)
        << "the second is redone whole";
    // Every file written must be readable: each AVI decodes at least one picture, and each image
    // has a width.
    for (const std::string& name : FilesIn(out)) {
        SCOPED_TRACE(name);
        if (fs::path(name).extension() == ".avi")
            EXPECT_GT(DecodedFrames((out / name).string()), 0);
        else
            EXPECT_GT(VideoSize((out / name).string()).first, 0);
    }
    // whole 0000900.jpg shows the second project reached picture 900 across its five listed
    // sources.
    for (const std::string name : {"Enc0003_lpcm.avi", "lpcm 0000100.jpg", "whole 0000900.jpg"})
        EXPECT_TRUE(fs::exists(out / name)) << name;

    const CliRun again = RunCli(temp, {"--resume"});
    // Status 3 means there is nothing left to resume.
    EXPECT_EQ(again.status, 3) << "a resumed batch that ended is finished\n" << again.output;
}

TEST(BatchCli, ResumeWithoutAnUnfinishedBatchSaysSo)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path project = WriteAviProject(temp / "projects", "one.ini", Fixture("noaudio.mpg"), 0);
    const fs::path broken = WriteAviProject(temp / "projects", "two.ini", (temp / "none.mpg").string(), 0);
    // A journal shaped as the batch dialog would leave it, with one project in the Running state.
    BatchJournal dialogBatch;
    dialogBatch.dialog = true;
    dialogBatch.projects.append({QString::fromStdString(project.string()), 1, JournalState::Running, {}, {}});
    const struct {
        const char* name;
        std::vector<std::string> before; // a batch run first
        bool killedDialogBatch;          // the journal a batch dialog killed during a run leaves
        std::vector<std::string> resume;
        int status;
        const char* says;
    } cases[] = {
        {"no batch yet", {}, false, {"--resume"}, 3, "there is no unfinished batch to resume"},
        {"a batch that ended with a failure",
         {project.string(), broken.string()},
         false,
         {"--resume"},
         3,
         "there is no unfinished batch to resume"},
        {"the batch dialog's batch", {}, true, {"--resume"}, 3, "the unfinished batch is the batch dialog's"},
        {"projects given", {}, false, {"--resume", project.string()}, 2, "usage:"},
        {"outputs chosen anew", {}, false, {"--resume", "--out", "elsewhere"}, 2, "usage:"},
    };
    // The cases share one folder and run in order, so each sees what the earlier ones left. The
    // dialog journal written in the third case is still present in the last two, which fail on
    // their arguments with status 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty()) {
            // The batch with a broken project ends with status 1 and counts as ended, not
            // unfinished.
            EXPECT_EQ(RunCli(temp, c.before).status, 1);
        }
        if (c.killedDialogBatch)
            CBatchJournalWriter(dialogBatch,
                                QString::fromStdString((temp / "state/vistrel/batch-journal.json").string()));
        const CliRun run = RunCli(temp, c.resume);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_TRUE(Contains(run.output, c.says)) << run.output;
    }
    // The usage error leaves no "elsewhere" folder behind.
    EXPECT_FALSE(fs::exists(temp / "elsewhere"));
}

TEST(BatchCli, WhileABatchRunsAnotherKeepsNoJournalAndResumeLeavesItAlone)
{
    TempFolder temp;
    fs::create_directories(temp / "projects");
    const fs::path longer = WriteAviProject(temp / "projects", "long.ini",
                                            std::vector<std::string>(5, Fixture("dvd/whole.vob")), 0);
    const fs::path brief = WriteAviProject(temp / "projects", "short.ini", Fixture("noaudio.mpg"), 0);
    // The small pipe holds the first batch inside its project once the test stops reading.
    CliProcess first(CliArgv({"--progress", "json", "--out", (temp / "first").string(), longer.string()}),
                     temp.Path().string(), FreshFolders(temp.Path()), true);
    std::string line;
    // Reading one line shows the first batch is under way.
    ASSERT_TRUE(first.ReadLine(line)) << "the first batch never reported";

    // Resume is refused with status 3 while that batch runs. A second batch still runs to the end
    // but reports that its journal cannot be kept.
    const CliRun resume = RunCli(temp, {"--resume"});
    EXPECT_EQ(resume.status, 3) << resume.output;
    EXPECT_TRUE(Contains(resume.output, "the last batch is still running")) << resume.output;
    const CliRun second = RunCli(temp, {"--out", (temp / "second").string(), brief.string()});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(Contains(second.output, "cannot be kept")) << second.output;

    ::kill(first.Pid(), SIGKILL);
    ASSERT_EQ(first.Wait(), -SIGKILL);
    // After the kill, the journal on disk is still the first batch's: unfinished, holding only the
    // long project, in the Running state.
    BatchJournal journal;
    ASSERT_TRUE(ReadBatchJournal(
        journal, QString::fromStdString((temp / "state/vistrel/batch-journal.json").string())));
    EXPECT_FALSE(journal.finished);
    ASSERT_EQ(journal.projects.size(), 1);
    EXPECT_EQ(journal.projects[0].project.toStdString(), longer.string())
        << "the first batch's journal is kept";
    EXPECT_EQ(journal.projects[0].state, JournalState::Running);
}

std::string ProbeCodec(const fs::path& path)
{
    std::string codec = RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name "
                                   "-of csv=p=0 '" +
                                   path.string() + "'");
    // Trailing spaces and newlines are cut from ffprobe's answer.
    codec.erase(codec.find_last_not_of(" \n") + 1);
    return codec;
}

// The folders of --to projects kept beside the journal.
std::vector<fs::path> SourceProjectFolders(const TempFolder& temp)
{
    std::vector<fs::path> folders;
    const fs::path state = temp / "state" / "vistrel";
    // rfind from position 0 only tests the start of the name, so only entries beginning with
    // to-projects- are taken. A missing state folder gives an empty list.
    if (fs::exists(state))
        for (const auto& entry : fs::directory_iterator(state))
            if (entry.path().filename().string().rfind("to-projects-", 0) == 0)
                folders.push_back(entry.path());
    return folders;
}

TEST(BatchCli, ToWritesOneFilePerSourceWithTheStoredSettings)
{
    TempFolder temp;
    const fs::path out = temp / "out";
    // A following part beside its title's first part is converted with it, not once more alone.
    const CliRun run = RunCli(temp, {"--to", "mkv", "--out", out.string(), Fixture("dvd/VTS_01_1.VOB"),
                                     Fixture("dvd/VTS_01_2.VOB"), Fixture("wide.mpg")});
    ASSERT_EQ(run.status, 0) << run.output;
    // Two outputs come from three sources, because the second VOB is joined to the first. The
    // numbers 0001 and 0002 go to the outputs in order.
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"Enc0001_VTS_01_1.mkv", "Enc0002_wide.mkv"}));
    EXPECT_TRUE(Contains(run.output, "\n    wrote " + out.string() + "/Enc0002_wide.mkv\n")) << run.output;
    // At least 178 pictures show that both VOB parts are in the first file.
    EXPECT_GE(DecodedFrames((out / "Enc0001_VTS_01_1.mkv").string()), 178) << "the whole split VOB series";
    EXPECT_EQ(ProbeCodec(out / "Enc0002_wide.mkv"), "h264");
    EXPECT_TRUE(SourceProjectFolders(temp).empty()) << "the finished batch took its projects away";

    // The stored settings choose the codec; the run's container was not stored.
    const fs::path store = temp / "config" / "Software" / "ZELT" / "Vistrel.reg";
    // Reads the stored settings file whole; after an mkv run the container value is still 0.
    std::ifstream in(store);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_TRUE(Contains(text, "\"MP4CONTAINER\"=dword:00000000")) << text;
    // The codec value has eight hex digits. The matched text holds the first seven zeros, and the
    // eighth digit is set to 1, turning 00000000 into 00000001. The next mp4 run is then expected
    // to write HEVC.
    const std::string codec = "\"MP4CODEC\"=dword:0000000";
    const std::size_t at = text.find(codec);
    ASSERT_NE(at, std::string::npos) << text;
    text[at + codec.size()] = '1';
    std::ofstream(store) << text;
    const fs::path out2 = temp / "out2";
    const CliRun hevc = RunCli(temp, {"--to", "mp4", "--out", out2.string(), Fixture("wide.mpg")});
    ASSERT_EQ(hevc.status, 0) << hevc.output;
    EXPECT_EQ(ProbeCodec(out2 / "Enc0001_wide.mp4"), "hevc");
}

// Transport streams are sources like program streams; a recording with lost packets says how many
// were damaged in its closing line, a clean one says nothing of it.
TEST(BatchCli, ToTakesTransportStreamsAndCountsTheirDamagedPackets)
{
    TempFolder temp;
    const fs::path out = temp / "out";
    const CliRun run = RunCli(temp, {"--to", "mkv", "--out", out.string(), Fixture("conf/ts/lost.ts"),
                                     Fixture("conf/ts/ac3.m2ts")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"Enc0001_lost.mkv", "Enc0002_ac3.mkv"}));
    std::smatch m;
    // The lost-packet recording's closing line gives 90 pictures and a damaged-packet count, which
    // must be above zero. The clean m2ts line goes straight from pictures to fps.
    ASSERT_TRUE(std::regex_search(
        run.output, m, std::regex(R"(\[1/2\] 0001_lost\.ini: done, 90 pictures, (\d+) damaged packets, )")))
        << run.output;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex(R"(\[2/2\] 0002_ac3\.ini: done, 90 pictures, [0-9.]+ fps)")))
        << run.output;
    // Both files decode to exactly 90 pictures.
    EXPECT_EQ(DecodedFrames((out / "Enc0001_lost.mkv").string()), 90);
    EXPECT_EQ(DecodedFrames((out / "Enc0002_ac3.mkv").string()), 90);
}

TEST(BatchCli, AKilledToBatchResumesAndItsProjectsGoWhenItFinishes)
{
    TempFolder temp;
    const fs::path out = temp / "out";
    const std::vector<std::string> args{"--progress",
                                        "json",
                                        "--to",
                                        "mp4",
                                        "--out",
                                        out.string(),
                                        Fixture("noaudio.mpg"),
                                        Fixture("dvd/whole.vob"),
                                        Fixture("lpcm.mpg")};
    ASSERT_NO_FATAL_FAILURE(KillInTheSecondJob(temp, args));
    // The killed batch keeps one projects folder, holding one project per source, and the first
    // output is already written.
    const std::vector<fs::path> kept = SourceProjectFolders(temp);
    ASSERT_EQ(kept.size(), 1u) << "the projects stay for the resume";
    EXPECT_EQ(FilesIn(kept[0]).size(), 3u);
    ASSERT_TRUE(fs::exists(out / "Enc0001_noaudio.mp4"));

    const CliRun resumed = RunCli(temp, {"--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    // After the resume, all three outputs decode and the projects folder is gone.
    for (const std::string name : {"Enc0001_noaudio.mp4", "Enc0002_whole.mp4", "Enc0003_lpcm.mp4"})
        EXPECT_GT(DecodedFrames((out / name).string()), 0) << name;
    EXPECT_TRUE(SourceProjectFolders(temp).empty()) << "a finished batch takes its projects away";
}

TEST(BatchCli, ToRefusesOtherKindsImagesOnlyAndNoSource)
{
    TempFolder temp;
    // Three refused forms: a container other than mp4 or mkv, images only, and no source. Each
    // exits with status 2 and shows the --to usage.
    const std::vector<std::string> cases[] = {
        {"--to", "avi", Fixture("wide.mpg")},
        {"--to", "mp4", "--video", "none", Fixture("wide.mpg")},
        {"--to", "mkv"},
    };
    for (const auto& args : cases) {
        const CliRun run = RunCli(temp, args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_TRUE(Contains(run.output, "--to mp4|mkv")) << run.output;
    }
}
} // namespace
