// vistrel-cli on a disk that fills up part way, made as a limit on the size of the files it writes:
// every writer ends the run with its error number, reported once, and what the run leaves is whole or
// gone.
#include "CliProcess.h"
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>

namespace
{

struct FullDiskCase {
    const char* name;
    const char* destination; // the project's output: ".avi" (sound by wavComp) or ".wmv"
    int wavComp;
    std::vector<std::string> options;
    // The largest file, in bytes; where negative, that many bytes less than the whole output of the
    // same run without a limit, so the disk fills while the writer finishes the file.
    long long limit;
    int error;
    const char* extension; // of the files the run writes
};

void PrintTo(const FullDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

fs::path WriteProject(const fs::path& folder, const FullDiskCase& c)
{
    const std::string source = Fixture("dvd/whole.vob");
    if (std::string(c.destination) == ".avi")
        return WriteAviProject(folder, "job.ini", source, c.wavComp);
    const fs::path path = folder / "job.ini";
    std::ofstream(path) << "[SRC]\nSRC_NAME000=" << source << "\n[DST]\nDST_NAME=x.wmv\n";
    return path;
}

struct CliRun {
    int status = -1;
    std::string output;
};

CliRun RunCli(const fs::path& root, const fs::path& project, const FullDiskCase& c, const fs::path& out,
              rlim_t limit)
{
    std::vector<std::string> argv{VISTREL_CLI, "--out", out.string()};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(project.string());
    CliProcess process(argv, root.string(), FreshFolders(root), limit);
    CliRun run;
    run.output = process.ReadAll();
    run.status = process.Wait();
    return run;
}

// ffmpeg decodes the whole file without a complaint.
bool DecodesWhole(const fs::path& file)
{
    return RunCapture("ffmpeg -v error -nostdin -i '" + file.string() + "' -f null - 2>&1").empty();
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    for (const std::string& name : FilesIn(folder))
        if (fs::path(name).extension() == extension)
            files.push_back(folder / name);
    return files;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

TEST_P(FullDisk, TheRunFailsWithTheWritersErrorAndLeavesNoPartOfAFile)
{
    const FullDiskCase& c = GetParam();
    TempFolder temp;
    const fs::path project = WriteProject(temp.Path(), c);
    rlim_t limit = static_cast<rlim_t>(c.limit);
    if (c.limit < 0) {
        const CliRun whole = RunCli(temp.Path(), project, c, temp / "whole", RLIM_INFINITY);
        ASSERT_EQ(whole.status, 0) << whole.output;
        const std::vector<fs::path> files = FilesWithExtension(temp / "whole", c.extension);
        ASSERT_EQ(files.size(), 1u) << whole.output;
        limit = static_cast<rlim_t>(static_cast<long long>(fs::file_size(files[0])) + c.limit);
    }

    const CliRun run = RunCli(temp.Path(), project, c, temp / "out", limit);
    EXPECT_EQ(run.status, 1) << run.output;
    char failed[64];
    std::snprintf(failed, sizeof failed, "job.ini: failed, Error.No.%04d", c.error);
    EXPECT_NE(run.output.find(failed), std::string::npos) << run.output;
    EXPECT_EQ(Occurrences(run.output, "Bat No."), 1) << "the first error, reported once\n" << run.output;
    for (const fs::path& file : FilesWithExtension(temp / "out", c.extension)) {
        EXPECT_LT(fs::file_size(file), limit) << file << " is cut at the limit";
        EXPECT_TRUE(DecodesWhole(file)) << file;
    }
}

const std::vector<std::string> kImagesOnly{"--video", "none", "--images"};

std::vector<std::string> Images(const char* type)
{
    std::vector<std::string> options = kImagesOnly;
    options.push_back(type);
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDisk,
    ::testing::Values(FullDiskCase{"AviVideo", ".avi", 0, {}, 2000 * 1024, 2006, ".avi"},
                      FullDiskCase{"AviSound", ".avi", 1, {}, 150 * 1024, 2115, ".avi"},
                      FullDiskCase{"AviWhileFinishing", ".avi", 0, {}, -4096, 2006, ".avi"},
                      FullDiskCase{"Wmv", ".wmv", 0, {}, 400 * 1024, 809, ".wmv"},
                      FullDiskCase{"WmvWhileFinishing", ".wmv", 0, {}, -4096, 807, ".wmv"},
                      // Pictures differ in size, so some files may be finished before one meets the limit.
                      FullDiskCase{"Jpeg", ".avi", 0, Images("jpg"), 64 * 1024, 502, ".jpg"},
                      FullDiskCase{"Png", ".avi", 0, Images("png"), 90 * 1024, 502, ".png"},
                      FullDiskCase{"Bmp", ".avi", 0, Images("bmp"), 500 * 1024, 502, ".bmp"},
                      FullDiskCase{"Tiff", ".avi", 0, Images("tif"), 500 * 1024, 502, ".tif"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
