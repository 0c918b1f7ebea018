// Audio extraction in its three kinds on the DVD fixture, the files read back with ffprobe and
// ffmpeg: unconverted (byte for byte the track as ffmpeg copies it), WAV through a chosen format,
// and WMA with a one-pass system profile and a two-pass PRX profile.
#include "EngineHarness.h"

#include "CommandIds.h"
#include "FileSizeLimit.h"
#include "PrxText.h"
#include "wmv/EncWMVWMA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace
{

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ffmpeg's stream index of the decoder's track (the audio streams in stream-id order).
int FfmpegIndexOfTrack(const std::string& source, int track)
{
    std::istringstream lines(RunCapture(
        "ffprobe -v error -select_streams a -show_entries stream=index,id -of csv=p=0 '" + source + "'"));
    std::vector<std::pair<long, int>> streams;
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        streams.push_back({std::stol(line.substr(comma + 1), nullptr, 16), std::stoi(line.substr(0, comma))});
    }
    std::sort(streams.begin(), streams.end());
    return track < static_cast<int>(streams.size()) ? streams[track].second : -1;
}

std::string Probe(const fs::path& path, const std::string& entries)
{
    return RunCapture("ffprobe -v error -select_streams a:0 -show_entries stream=" + entries +
                      " -of csv=p=0 '" + path.string() + "'");
}

// Counts the passes of an extraction: a pass starts where the position falls back.
struct PassCounter {
    explicit PassCounter(EngineHarness& h) : h(h)
    {
        h.host.onPump = [this] {
            if (this->h.view->Position() + 2048 * 16 < last)
                ++restarts;
            last = this->h.view->Position();
        };
    }
    ~PassCounter() { h.host.onPump = nullptr; }
    EngineHarness& h;
    std::uint64_t last = 0;
    int restarts = 0;
};

void ExpectCleanEnd(EngineHarness& h)
{
    EXPECT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_FALSE(h.doc->m_bExtracting);
    EXPECT_FALSE(h.doc->IsModified());
}

// Answers the extraction dialogs with WMA through a two-pass 64 kbit/s, 44.1 kHz audio-only PRX.
void ChooseTwoPassPrxWma(EngineHarness& h)
{
    PrxStream audio;
    audio.video = false;
    audio.bitrate = 64000;
    audio.sampleRate = 44100;
    audio.vbrEnabled = 1;
    const fs::path prx = h.temp / "audio.prx";
    ASSERT_TRUE(WriteUtf16File(prx.string(), MakePrxText({audio})));
    h.host.extractKind = 2;
    h.host.wmaSettings = [prx](CAudioInfo& info) {
        info.m_nWmaSelect = 2;
        info.m_strWmaPRX = prx.wstring();
        info.m_nWma2Pass = 1;
        return true;
    };
}

TEST(Extraction, CancellingTheKindLeavesEverythingStopped)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.host.extractKind = -1;
    h.view->OnCommand(cmd::kExtractAudio);
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_EQ(h.host.beepCount, 0);
    EXPECT_TRUE(h.OutputFiles().empty());
}

// With the range on over the whole stream, an extraction starts at position 0 and takes every
// frame of the track.
TEST(Extraction, UnconvertedTracksAreByteForByteTheStoredStreams)
{
    const struct {
        int track;
        const char* extension;
        const char* format;
    } cases[] = {{0, ".ac3", "ac3"}, {1, ".ac3", "ac3"}, {2, ".mpa", "mp2"}};
    for (const auto& c : cases) {
        EngineHarness h;
        ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
        h.view->OnCommand(cmd::kTrackFirst + c.track);
        h.view->OnCommand(cmd::kRangeOn);
        h.host.extractKind = 0;
        h.view->OnCommand(cmd::kExtractAudio);
        ExpectCleanEnd(h);
        EXPECT_EQ(h.host.beepCount, 1);
        const fs::path extracted = h.out / (std::string("whole") + c.extension);
        ASSERT_TRUE(fs::exists(extracted)) << c.track;
        const std::string source = Fixture("dvd/whole.vob");
        const int index = FfmpegIndexOfTrack(source, c.track);
        ASSERT_GE(index, 0);
        const fs::path reference = h.temp / (std::string("reference") + c.extension);
        RunCapture("ffmpeg -v error -nostdin -y -i '" + source + "' -map 0:" + std::to_string(index) +
                   " -c copy -f " + c.format + " '" + reference.string() + "'");
        const std::vector<char> ours = ReadAll(extracted);
        ASSERT_FALSE(ours.empty());
        EXPECT_TRUE(ours == ReadAll(reference))
            << "track " << c.track << ": " << ours.size() << " bytes against " << fs::file_size(reference);
        EXPECT_EQ(Probe(extracted, "codec_name"),
                  std::string(c.format == std::string("ac3") ? "ac3" : "mp2") + "\n");
    }
}

// With the range off an extraction starts at the picture shown: the end of the track from there.
TEST(Extraction, WithoutTheRangeTheTrackIsTakenFromThePictureShown)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kNextIFrame);
    h.view->OnCommand(cmd::kNextIFrame);
    h.host.extractKind = 0;
    h.view->OnCommand(cmd::kExtractAudio);
    ExpectCleanEnd(h);
    const std::string source = Fixture("dvd/whole.vob");
    const fs::path reference = h.temp / "reference.ac3";
    RunCapture("ffmpeg -v error -nostdin -y -i '" + source +
               "' -map 0:" + std::to_string(FfmpegIndexOfTrack(source, 0)) + " -c copy -f ac3 '" +
               reference.string() + "'");
    const std::vector<char> ours = ReadAll(h.out / "whole.ac3");
    const std::vector<char> whole = ReadAll(reference);
    ASSERT_FALSE(ours.empty());
    ASSERT_LT(ours.size(), whole.size());
    EXPECT_TRUE(std::equal(ours.rbegin(), ours.rend(), whole.rbegin()));
}

// A range that ends inside the stream ends the track there: the file holds every frame stored
// before the range end and at most the one read past it.
TEST(Extraction, TheRangeEndEndsTheTrack)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const std::string source = Fixture("dvd/whole.vob");
    const std::uint64_t end = fs::file_size(source) / 2;
    h.view->SetRange({true, 0, end});
    h.host.extractKind = 0;
    h.view->OnCommand(cmd::kExtractAudio);
    ExpectCleanEnd(h);

    // The track's frames in stored order: size and position, which a frame that starts inside the
    // packet of the one before has not.
    std::istringstream lines(
        RunCapture("ffprobe -v error -show_entries packet=size,pos -of csv=p=0 -select_streams " +
                   std::to_string(FfmpegIndexOfTrack(source, 0)) + " '" + source + "'"));
    std::uint64_t before = 0; // bytes of the frames stored up to the range end
    std::uint64_t next = 0;   // size of the first frame stored after it
    std::uint64_t pos = 0;
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        const std::uint64_t size = std::stoull(line.substr(0, comma));
        if (line.compare(comma + 1, std::string::npos, "N/A") != 0)
            pos = std::stoull(line.substr(comma + 1));
        if (pos <= end) {
            before += size;
        } else {
            next = size;
            break;
        }
    }
    ASSERT_GT(next, 0u) << "the range end lies before the track's last frame";
    const std::vector<char> ours = ReadAll(h.out / "whole.ac3");
    EXPECT_GE(ours.size(), before);
    EXPECT_LE(ours.size(), before + next);
}

TEST(Extraction, WavThroughTheChosenFormat)
{
    const struct {
        int tag;
        const char* codec;
    } cases[] = {{1, "pcm_s16le"}, {0x11, "adpcm_ima_wav"}};
    for (const auto& c : cases) {
        EngineHarness h;
        ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
        h.view->OnCommand(32819);
        h.host.extractKind = 1;
        h.host.audioFormatTag = c.tag;
        h.host.audioRate = 48000;
        h.view->OnCommand(cmd::kExtractAudio);
        ExpectCleanEnd(h);
        const fs::path wav = h.out / "whole.wav";
        ASSERT_TRUE(fs::exists(wav)) << c.codec;
        EXPECT_EQ(Probe(wav, "codec_name,sample_rate,channels"), std::string(c.codec) + ",48000,2\n");
        EXPECT_NEAR(StreamDuration(wav.string(), "a"), 6.0, 0.2) << c.codec;
    }
}

TEST(Extraction, ACancelledWavFormatEndsWithoutAMessage)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.host.extractKind = 1;
    h.host.cancelAudioFormat = true;
    h.view->OnCommand(cmd::kExtractAudio);
    ExpectCleanEnd(h);
    EXPECT_FALSE(fs::exists(h.out / "whole.wav"));
}

TEST(Extraction, WmaWithASystemProfileInOnePass)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.host.extractKind = 2;
    h.host.wmaSettings = [](CAudioInfo& info) {
        info.m_nWmaSelect = 1; // version 7, the record's profile number
        return true;
    };
    PassCounter passes(h);
    h.view->OnCommand(cmd::kExtractAudio);
    ExpectCleanEnd(h);
    EXPECT_EQ(passes.restarts, 0);
    const fs::path wma = h.out / "whole.wma";
    ASSERT_TRUE(fs::exists(wma));
    EXPECT_EQ(Probe(wma, "codec_name"), "wmav2\n");
    EXPECT_EQ(StreamCount(wma.string(), "v"), 0);
    EXPECT_NEAR(StreamDuration(wma.string(), "a"), 6.0, 0.3);
}

TEST(Extraction, WmaWithATwoPassPrxProfileDecodesTheRangeTwice)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    ASSERT_NO_FATAL_FAILURE(ChooseTwoPassPrxWma(h));
    PassCounter passes(h);
    h.view->OnCommand(cmd::kExtractAudio);
    ExpectCleanEnd(h);
    EXPECT_EQ(passes.restarts, 1) << "the second pass starts again at the beginning";
    EXPECT_EQ(h.host.beepCount, 1);
    const fs::path wma = h.out / "whole.wma";
    ASSERT_TRUE(fs::exists(wma));
    EXPECT_EQ(Probe(wma, "codec_name,sample_rate"), "wmav2,44100\n");
    EXPECT_NEAR(StreamDuration(wma.string(), "a"), 6.0, 0.3);
}

TEST(Extraction, TheCloseProtectionLastsThroughTheSecondPass)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    ASSERT_NO_FATAL_FAILURE(ChooseTwoPassPrxWma(h));
    bool firstPass = false;
    int secondPassPumps = 0;
    int unprotected = 0;
    h.host.onPump = [&] {
        if (h.view->Wmv().IsTwoPass()) {
            firstPass = true;
        } else if (firstPass) {
            ++secondPassPumps;
            unprotected += h.doc->IsModified() ? 0 : 1;
        }
    };
    h.view->OnCommand(cmd::kExtractAudio);
    h.host.onPump = nullptr;
    EXPECT_GT(secondPassPumps, 0);
    EXPECT_EQ(unprotected, 0) << "pumps of the second pass without close protection";
    ExpectCleanEnd(h);
}

TEST(Extraction, AStopInTheFirstOfTwoPassesEndsCleanly)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    ASSERT_NO_FATAL_FAILURE(ChooseTwoPassPrxWma(h));
    int pumps = 0;
    h.host.onPump = [&] {
        if (++pumps == 20)
            h.view->OnStop();
    };
    h.view->OnCommand(cmd::kExtractAudio);
    h.host.onPump = nullptr;
    ExpectCleanEnd(h);
    EXPECT_EQ(h.host.beepCount, 1);
    EXPECT_FALSE(h.view->Wmv().IsTwoPass()) << "the writer is closed";
}

// How the extracted file fails: /dev/full takes the open and refuses every byte; a folder in the
// file's place cannot be opened for writing at all (even by root); the size limit lets the file
// begin and refuses it part way.
enum class Fault { FullDevice, FolderInTheWay, SizeLimit };

struct WriteFailureCase {
    const char* name;
    int kind;
    const char* file;
    Fault fault;
    const wchar_t* caption;
};

class ExtractionWriteFailure : public ::testing::TestWithParam<WriteFailureCase>
{
};

TEST_P(ExtractionWriteFailure, EndsWithTheErrorNumberAndNoSuccessBeep)
{
    const WriteFailureCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    const fs::path target = h.out / c.file;
    if (c.fault == Fault::FullDevice)
        fs::create_symlink("/dev/full", target);
    else if (c.fault == Fault::FolderInTheWay)
        fs::create_directories(target);
    h.host.extractKind = c.kind;
    h.host.audioFormatTag = 1;
    h.host.audioRate = 48000;
    h.host.wmaSettings = [](CAudioInfo& info) {
        info.m_nWmaSelect = 1;
        return true;
    };
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.fault == Fault::SizeLimit)
            limit = std::make_unique<FileSizeLimit>(20000);
        h.view->OnCommand(cmd::kExtractAudio);
    }
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_EQ(h.host.errorBoxes[0].caption, c.caption);
    EXPECT_EQ(h.host.beepCount, 0);
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_FALSE(h.doc->m_bExtracting);
    if (c.fault == Fault::SizeLimit) {
        EXPECT_FALSE(fs::exists(target)) << "the part written before the disk filled is left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extraction, ExtractionWriteFailure,
    ::testing::Values(
        WriteFailureCase{"UnconvertedIntoAFullDevice", 0, "whole.ac3", Fault::FullDevice, L"Error.No.0901"},
        WriteFailureCase{"UnconvertedFileNotMade", 0, "whole.ac3", Fault::FolderInTheWay, L"Error.No.6006"},
        WriteFailureCase{"UnconvertedOverTheSizeLimit", 0, "whole.ac3", Fault::SizeLimit, L"Error.No.0901"},
        WriteFailureCase{"WavIntoAFullDevice", 1, "whole.wav", Fault::FullDevice, L"Error.No.6006"},
        WriteFailureCase{"WavOverTheSizeLimit", 1, "whole.wav", Fault::SizeLimit, L"Error.No.0901"},
        WriteFailureCase{"WmaOverTheSizeLimit", 2, "whole.wma", Fault::SizeLimit, L"Error.No.0807"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extraction, TheTrackCannotChangeWhileExtracting)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    h.host.extractKind = 0;
    bool checked = false;
    h.host.onPump = [&] {
        if (checked)
            return;
        checked = true;
        EXPECT_FALSE(h.host.info.enabled);
        CCmdUI ui;
        ui.id = 32819;
        h.view->OnUpdateCommand(ui);
        EXPECT_FALSE(ui.enabled);
        h.view->OnStop();
    };
    h.view->OnCommand(cmd::kExtractAudio);
    h.host.onPump = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_TRUE(h.host.info.enabled) << "enabled again at the end";
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
}

} // namespace
