// aurivox-decode as a user runs it: files, standard streams, and bad input. ffprobe reads the WAV.
#include "Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

struct ShellResult {
    int status;
    std::string err;
};

// Runs the command through std::system with standard error redirected to a temp file named by
// process id, then returns the exit code (or -1 if the shell did not exit normally, e.g. killed by
// a signal) with everything written to that file; the file is removed afterwards.
ShellResult Shell(const std::string& command)
{
    const fs::path errFile =
        fs::temp_directory_path() / ("aurivox-decode-" + std::to_string(::getpid()) + ".err");
    // The redirect is appended after the whole command, so in a pipeline it applies only to the
    // last command.
    const int raw = std::system((command + " 2>'" + errFile.string() + "'").c_str());
    ShellResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    const auto bytes = aurivox_test::ReadFile(errFile.string());
    r.err.assign(bytes.begin(), bytes.end());
    fs::remove(errFile);
    return r;
}

// Runs ffprobe and returns its output: one "key=value" line per requested stream field, with no
// section wrappers (nw=1). The result is empty if popen fails.
std::string Probe(const fs::path& wav)
{
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_name,sample_rate,channels,duration_ts "
        "-of default=nw=1 '" +
        wav.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe))
        text += line;
    if (pipe)
        pclose(pipe);
    return text;
}

class DecodeTool : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each process gets its own directory; TearDown deletes it with everything in it.
        dir_ = fs::temp_directory_path() / ("aurivox-tool-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    const std::string tool_ = AURIVOX_DECODE;
};

TEST_F(DecodeTool, WritesAWaveFileAtTheStreamRate)
{
    for (const char* name : {"5_1_44100", "mono_32000", "stereo_48000"}) {
        const std::string in = aurivox_test::FixturePath(std::string("ac3/") + name + ".ac3");
        const fs::path out = dir_ / "out.wav";
        ASSERT_EQ(Shell("'" + tool_ + "' '" + in + "' '" + out.string() + "'").status, 0) << name;
        const size_t frames = aurivox_test::SplitFrames(aurivox_test::ReadFile(in)).size();
        const std::string rate = std::string(name).substr(std::string(name).rfind('_') + 1);
        // Output is always two channels, even for 5.1 and mono input, with 1536 samples per AC-3
        // frame.
        EXPECT_EQ(Probe(out), "codec_name=pcm_s16le\nsample_rate=" + rate +
                                  "\nchannels=2\nduration_ts=" + std::to_string(frames * 1536) + "\n")
            << name;
        // A 44-byte header plus 1536 samples × 2 channels × 2 bytes = 6144 bytes per frame, so 10
        // frames give 61484 bytes.
        EXPECT_EQ(fs::file_size(out), 44 + frames * 6144);
    }
}

TEST_F(DecodeTool, StandardStreamsCarryTheSamePcm)
{
    const std::string in = aurivox_test::FixturePath("ac3/stereo_44100.ac3");
    const fs::path file = dir_ / "file.wav";
    const fs::path piped = dir_ / "piped.wav";
    ASSERT_EQ(Shell("'" + tool_ + "' '" + in + "' '" + file.string() + "'").status, 0);
    // "- -" makes the tool read standard input and write standard output, and the trailing cat
    // makes that output a pipe rather than a file.
    ASSERT_EQ(Shell("cat '" + in + "' | '" + tool_ + "' - - | cat > '" + piped.string() + "'").status, 0);
    const auto a = aurivox_test::ReadFile(file.string());
    const auto b = aurivox_test::ReadFile(piped.string());
    ASSERT_EQ(a.size(), b.size());
    // Only the PCM after the 44-byte header is compared; the piped header is checked through
    // ffprobe's sample rate instead.
    EXPECT_TRUE(std::equal(a.begin() + 44, a.end(), b.begin() + 44));
    EXPECT_NE(Probe(piped).find("sample_rate=44100"), std::string::npos);
}

TEST_F(DecodeTool, BadInputFailsWithAMessage)
{
    // Each case gives the tool's arguments, the expected exit status (1 for unreadable or non-AC-3
    // input and unwritable output, 2 for a wrong argument count) and a substring its standard
    // error must contain.
    const struct {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"'" + aurivox_test::FixturePath("notmpeg.vob") + "' '" + (dir_ / "x.wav").string() + "'", 1,
         "no AC-3 audio"},
        {"'" + (dir_ / "missing.ac3").string() + "' '" + (dir_ / "x.wav").string() + "'", 1, "missing.ac3"},
        {"'" + aurivox_test::FixturePath("ac3/stereo_48000.ac3") + "' '" +
             (dir_ / "no/such/dir.wav").string() + "'",
         1, "dir.wav"},
        {"onlyone", 2, "usage"},
    };
    for (const auto& c : cases) {
        const ShellResult r = Shell("'" + tool_ + "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace
