// AVI and WMV outputs of a play: audio in one pass and in two, images only in the second pass, the
// end-of-run messages, the output names, the when-exists policy, Stop's question, a cancelled audio
// format, audio/video sync (also of audio that starts late) checked with ffmpeg and ffprobe, and the
// source's display shape in every output.
#include "EngineHarness.h"

#include "CommandIds.h"
#include "OutputChoices.h"
#include "PixelShape.h"
#include "avi/EncAVI2.h"
#include "wmv/EncWMVWMA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// One picture period at 29.97 pictures per second, about 0.0334 s. Every duration and sync
// comparison in this file allows at most this much difference.
constexpr double kFrame = 1.0 / 29.97;

// Both stream counts are fatal checks, so a file missing a stream ends this helper before any
// duration is read, while the calling test goes on. Example: video 6.006 s against audio 6.030 s
// differ by 0.024 s and pass, while against 6.050 s they differ by 0.044 s and fail. The video
// must also run over a second, so a nearly empty file cannot pass with two near-zero durations.
void ExpectDurationsWithinAFrame(const std::string& path)
{
    ASSERT_EQ(StreamCount(path, "v"), 1) << path;
    ASSERT_EQ(StreamCount(path, "a"), 1) << path;
    const double video = StreamDuration(path, "v");
    const double audio = StreamDuration(path, "a");
    EXPECT_GT(video, 1.0);
    EXPECT_LE(std::fabs(video - audio), kFrame)
        << path << ": video " << video << " s, audio " << audio << " s";
}

// The opened VOB is the first of three, and the decoder takes all three as one source. The AVI and
// the images therefore cover the whole series.
TEST(AviOutput, OnePassWithAudioAndImagesThenNamesTheFile)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/VTS_01_1.VOB"), 0);
    ASSERT_EQ(h.view->Decoder().GetFileCount(), 3);
    UseMjpg(h);
    h.doc->m_bOutAVI = TRUE;
    h.doc->m_bOutJPG = TRUE;
    // Images come at every 30th picture. A play of 180 pictures is expected to leave JPEGs 30, 60,
    // 90, 120, 150 and 180, the list built below from the frame count.
    h.doc->m_info.m_nPerFile = 30;
    h.Play();
    // The streamed text reads errorBoxes[0] only when the check fails, which is when at least one
    // error box exists, so the index is valid there.
    ASSERT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    const fs::path avi = h.out / "Enc_VTS_01_1.avi";
    ASSERT_TRUE(fs::exists(avi));
    ExpectDurationsWithinAFrame(avi.string());
    std::vector<int> every30;
    for (int n = 30; n <= h.view->FrameCount(); n += 30)
        every30.push_back(n);
    EXPECT_EQ(h.ImageNumbers(".jpg"), every30);
    // Six seconds at 29.97 pictures per second is about 179.8 pictures. The bound of 178 leaves a
    // little room while still showing that all three files were played.
    EXPECT_GE(h.view->FrameCount(), 178) << "six seconds over three files";
    ASSERT_EQ(h.host.messages.size(), 1u);
    // Exactly one end-of-run message is expected, and it names the AVI after a line break.
    EXPECT_EQ(h.host.messages[0].text, L"It preserved it in the following files. \n" + avi.wstring());
    EXPECT_EQ(h.host.beepCount, 1);
    // The audio choice is put back to 0 when the play ends, and the play leaves the document
    // unmodified.
    EXPECT_EQ(h.doc->m_nAviAudio, 0) << "reset after every play";
    EXPECT_FALSE(h.doc->IsModified());
}

TEST(WmvOutput, TwoPassesWithAudioWriteImagesOnlyInTheSecond)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    // The true here goes with this two-pass run; the one-pass tests below pass false.
    UseWmvPrx(h, true);
    h.doc->m_bOutJPG = TRUE;
    int firstPassPictures = 0;
    int imagesDuringFirstPass = 0;
    bool sawFirstPassStatus = false;
    // Runs on every pump. While the writer reports its first pass, it counts the picture and
    // records how many JPEGs exist so far. If images wait for the second pass, the last value
    // recorded is still zero.
    h.host.onPump = [&] {
        if (h.view->Wmv().IsTwoPass()) {
            ++firstPassPictures;
            imagesDuringFirstPass = static_cast<int>(h.ImageNumbers(".jpg").size());
        }
    };
    // During the first pass the status picture's second box reads "[1Pass]"; one sighting is
    // enough.
    h.host.onStatus = [&](const StatusPicture& s) {
        if (s.boxes.size() > 1 && s.boxes[1].text == L"[1Pass]")
            sawFirstPassStatus = true;
    };
    h.Play();
    ASSERT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    const int pictures = h.view->FrameCount();
    // The first-pass count must equal the final frame count, so the first pass covers the whole
    // source. The second pass then leaves one JPEG per picture.
    EXPECT_EQ(firstPassPictures, pictures) << "the first pass runs the whole source";
    EXPECT_EQ(imagesDuringFirstPass, 0);
    EXPECT_TRUE(sawFirstPassStatus);
    EXPECT_EQ(static_cast<int>(h.ImageNumbers(".jpg").size()), pictures);
    const fs::path wmv = h.out / "Enc_lpcm.wmv";
    ExpectDurationsWithinAFrame(wmv.string());
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text, L"It preserved it in the following files. \n" + wmv.wstring());
}

// With AVI and WMV both on, each file must carry its own audio. The messages come one per file,
// AVI first, then WMV.
TEST(AviAndWmv, OnePassBothWithAudio)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    UseMjpg(h);
    UseWmvPrx(h, false);
    h.doc->m_bOutAVI = TRUE;
    h.Play();
    ASSERT_TRUE(h.host.errorBoxes.empty());
    ExpectDurationsWithinAFrame((h.out / "Enc_whole.avi").string());
    ExpectDurationsWithinAFrame((h.out / "Enc_whole.wmv").string());
    ASSERT_EQ(h.host.messages.size(), 2u) << "the AVI message, then the WMV message";
    EXPECT_NE(h.host.messages[0].text.find(L"Enc_whole.avi"), std::wstring::npos);
    EXPECT_NE(h.host.messages[1].text.find(L"Enc_whole.wmv"), std::wstring::npos);
}

// Names and the when-exists policy, on a short range of the 3-second source.
struct NameCase {
    const char* name;
    int batchNo;
    int uwagaki;
    bool exists;
    const char* askAnswer; // nullptr: the save dialog is cancelled
    const char* written;   // the file written; nullptr when nothing
    int messages;
};

class OutputNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(OutputNames, FollowTheNamingAndWhenExistsRules)
{
    const NameCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    UseMjpg(h);
    h.doc->m_bOutAVI = TRUE;
    h.doc->m_nAviAudio = 0;
    h.host.streamChoice = 0;
    h.doc->m_info.m_nUwagaki = c.uwagaki;
    h.view->SetFirstBatchNumber(c.batchNo);
    // The range keeps its start and ends at 150000, so each row encodes only a short part of the
    // source.
    h.view->SetRange({true, h.view->Range().start, 150000});
    // The planted file has the name the run would write: Enc0007_noaudio.avi when a batch number
    // is set, otherwise Enc_noaudio.avi.
    const fs::path old = h.out / (c.batchNo ? "Enc0007_noaudio.avi" : "Enc_noaudio.avi");
    // The old file holds the three bytes "old". A later size check uses this to tell whether it
    // was replaced.
    if (c.exists)
        std::ofstream(old) << "old";
    int asked = 0;
    // Stands in for the save dialog. It counts each call, checks the AVI filter, and then either
    // cancels by returning false or answers with a name in the output folder.
    h.host.saveFile = [&](SaveFileRequest& request) {
        ++asked;
        EXPECT_EQ(request.filter, L"AVI (*.AVI)|*.avi|");
        if (!c.askAnswer)
            return false;
        request.fileName = (h.out / c.askAnswer).wstring();
        return true;
    };
    h.Play();
    EXPECT_TRUE(h.host.errorBoxes.empty());
    // The question comes only when the policy is 2, the file exists and no batch number is set.
    // BatchNeverAsks (7, 2, true) therefore expects no question and an overwrite.
    EXPECT_EQ(asked, c.uwagaki == 2 && c.exists && !c.batchNo ? 1 : 0);
    if (c.written) {
        const fs::path path = h.out / c.written;
        ASSERT_TRUE(fs::exists(path)) << c.written;
        // More than 1000 bytes, so this is a real AVI and not the 3-byte planted file.
        EXPECT_GT(fs::file_size(path), 1000u);
        EXPECT_EQ(StreamCount(path.string(), "v"), 1);
        EXPECT_EQ(StreamCount(path.string(), "a"), 0) << "video only was chosen";
    }
    // The old file must keep its 3 bytes whenever the run wrote nothing or wrote under another
    // name. In OverwriteExisting the written name is the old one, so the check is skipped.
    if (c.exists && (!c.written || old != h.out / c.written)) {
        EXPECT_EQ(fs::file_size(old), 3u) << "the existing file is left alone";
    }
    EXPECT_EQ(static_cast<int>(h.host.messages.size()), c.messages);
    // Every row ends in the stopped state, the cancelled one included.
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
}

// Worked row: NumberExisting has policy 1 with Enc_noaudio.avi present. The run therefore writes
// Enc_noaudio(2).avi, and the old file keeps its 3 bytes.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputNames,
    ::testing::Values(NameCase{"Interactive", 0, 0, false, nullptr, "Enc_noaudio.avi", 1},
                      NameCase{"OverwriteExisting", 0, 0, true, nullptr, "Enc_noaudio.avi", 1},
                      NameCase{"NumberExisting", 0, 1, true, nullptr, "Enc_noaudio(2).avi", 1},
                      NameCase{"AskExisting", 0, 2, true, "chosen.avi", "chosen.avi", 1},
                      NameCase{"AskCancelled", 0, 2, true, nullptr, nullptr, 0},
                      NameCase{"AskOnlyWhenExisting", 0, 2, false, nullptr, "Enc_noaudio.avi", 1},
                      NameCase{"BatchNumbered", 7, 0, false, nullptr, "Enc0007_noaudio.avi", 0},
                      NameCase{"BatchNeverAsks", 7, 2, true, nullptr, "Enc0007_noaudio.avi", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// yes is the host's answer to the Stop question. endsAtStop tells whether the play must end at the
// tenth picture.
struct StopCase {
    const char* name;
    bool yes;
    bool endsAtStop;
};

class StopQuestion : public ::testing::TestWithParam<StopCase>
{
};

TEST_P(StopQuestion, StopWithAviAsksAndNoKeepsRunning)
{
    const StopCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    UseMjpg(h);
    h.doc->m_bOutAVI = TRUE;
    h.host.streamChoice = 0;
    h.host.answerYes = c.yes;
    // Stop is issued at picture 10, and only while no question has been asked. After a No, later
    // pumps at the same count do not ask again.
    h.host.onPump = [&] {
        if (h.view->FrameCount() == 10 && h.host.questions.empty())
            h.view->OnCommand(cmd::kStop);
    };
    h.Play();
    ASSERT_EQ(h.host.questions.size(), 1u);
    EXPECT_EQ(h.host.questions[0].caption, L"STOP");
    EXPECT_EQ(h.host.questions[0].text, L"Stop?");
    // A Yes ends the play at 10 pictures; a No lets it run on past 60.
    if (c.endsAtStop)
        EXPECT_EQ(h.view->FrameCount(), 10);
    else
        EXPECT_GT(h.view->FrameCount(), 60);
    // The AVI file exists whichever answer was given.
    EXPECT_TRUE(fs::exists(h.out / "Enc_noaudio.avi")) << "a stopped encode keeps what it wrote";
}

INSTANTIATE_TEST_SUITE_P(Outputs, StopQuestion,
                         ::testing::Values(StopCase{"Yes", true, true}, StopCase{"No", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The audio format is chosen while the outputs are set up; cancelling it cancels the run, which
// leaves no AVI behind, as a cancelled stream-kind dialog does.
TEST(AviOutput, CancellingTheAudioFormatEndsTheRunSilentlyAndLeavesNoFile)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    UseMjpg(h);
    h.doc->m_bOutAVI = TRUE;
    // The host cancels the audio format choice. The run must stop before a second picture and
    // leave no Enc_lpcm.avi.
    h.host.cancelAudioFormat = true;
    h.Play();
    EXPECT_TRUE(h.host.errorBoxes.empty());
    EXPECT_EQ(h.doc->m_nState, kStateStopped);
    EXPECT_FALSE(h.doc->IsModified());
    EXPECT_LE(h.view->FrameCount(), 1);
    EXPECT_FALSE(fs::exists(h.out / "Enc_lpcm.avi"));
}

// A run that ends with an error leaves no AVI or WMV file: a picture file that cannot be written
// (a folder holds its name) stops the run at picture 5; the four finished images stay. A stream-kind
// dialog cancelled after the AVI was opened leaves none either.
TEST(FailedRun, LeavesNoVideoFileAndKeepsTheFinishedImages)
{
    // The same failure is played once with AVI output and once with WMV output, each in its own
    // harness.
    for (const bool avi : {true, false}) {
        SCOPED_TRACE(avi ? "AVI" : "WMV");
        EngineHarness h;
        ASSERT_EQ(h.Open("noaudio.mpg"), 0);
        UseMjpg(h);
        h.doc->m_bOutAVI = avi ? TRUE : FALSE;
        h.doc->m_bOutWMV = avi ? FALSE : TRUE;
        h.doc->m_bOutJPG = TRUE;
        // A folder with the fifth JPEG's name makes that image unwritable. The run then fails with
        // one error box captioned Error.No.0502.
        fs::create_directories(h.out / "noaudio 0000005.jpg");
        h.Play();
        ASSERT_EQ(h.host.errorBoxes.size(), 1u);
        EXPECT_EQ(h.host.errorBoxes[0].caption, L"Error.No.0502");
        EXPECT_FALSE(fs::exists(h.out / (avi ? "Enc_noaudio.avi" : "Enc_noaudio.wmv")));
        // ImageNumbers also lists 5 because the folder carries that image's name; 1 to 4 are the
        // finished images.
        EXPECT_EQ(h.ImageNumbers(".jpg"), (std::vector<int>{1, 2, 3, 4, 5})) << "5 is the folder";
        EXPECT_TRUE(h.host.messages.empty()) << "no file to name";
    }
    // A fresh harness with no compressor set. streamChoice -1 cancels the stream-kind dialog,
    // which ends the run with no error box and no output file of any kind.
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    h.doc->m_bOutAVI = TRUE;
    h.host.streamChoice = -1;
    h.Play();
    EXPECT_TRUE(h.host.errorBoxes.empty());
    EXPECT_TRUE(h.OutputFiles().empty());
}

// Times (s) where the picture is a white flash, from ffmpeg's signalstats.
std::vector<double> FlashTimes(const std::string& path)
{
    const std::string text =
        RunCapture("ffmpeg -nostats -v info -i '" + path +
                   "' -map 0:v -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG "
                   "-f null - 2>&1");
    std::vector<double> times;
    std::istringstream in(text);
    std::string line;
    double pts = -1;
    bool last = false;
    while (std::getline(in, line)) {
        // The offsets skip "pts_time:" (9 characters) and "YAVG=" (5 characters) to reach the
        // numbers. pts keeps the last time seen and is -1 before any.
        const std::size_t t = line.find("pts_time:");
        if (t != std::string::npos)
            pts = std::atof(line.c_str() + t + 9);
        const std::size_t y = line.find("YAVG=");
        if (y != std::string::npos) {
            const bool white = std::atof(line.c_str() + y + 5) > 180.0;
            if (white && !last)
                times.push_back(pts);
            last = white;
        }
    }
    return times;
}

// Times (s) where a click starts after at least half a second of quiet. The decoded audio is placed
// on the file's time line (silence up to its first time stamp), as a player places it.
std::vector<double> ClickTimes(const std::string& path)
{
    // ffmpeg writes mono 16-bit little-endian samples at 48000 per second, so sample i lies at i /
    // 48000 s. Halving the byte count gives the sample count.
    const std::string raw =
        RunCapture("ffmpeg -v error -i '" + path +
                   "' -map 0:a -af aresample=async=1:first_pts=0 -ac 1 -ar 48000 -f s16le -");
    std::vector<double> times;
    const auto* samples = reinterpret_cast<const short*>(raw.data());
    const std::size_t count = raw.size() / 2;
    // Starting at 48000 counts as a full second of quiet, so a click at the very first sample is
    // recorded. A sample louder than 3000 after at least 24000 quiet samples (half a second)
    // starts a click. Loud samples inside a click reset the count without recording anything.
    // Example: a click starting at sample 96000 is recorded at 2.0 s.
    std::size_t quiet = 48000;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::abs(samples[i]) > 3000) {
            if (quiet >= 24000)
                times.push_back(static_cast<double>(i) / 48000.0);
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return times;
}

// Plays a fixture into an AVI or a WMV file and returns its path.
std::string Encode(EngineHarness& h, const std::string& fixture, bool avi)
{
    // EXPECT rather than ASSERT, since a fatal check cannot return from a function that returns a
    // path.
    EXPECT_EQ(h.Open(fixture), 0);
    if (avi) {
        UseMjpg(h);
        h.doc->m_bOutAVI = TRUE;
    } else {
        UseWmvPrx(h, false);
    }
    h.Play();
    // Each error box the play raised becomes a non-fatal failure carrying its text.
    for (const auto& box : h.host.errorBoxes)
        ADD_FAILURE() << QString::fromStdWString(box.text).toStdString();
    // "sync.mpg" with avi set gives Enc_sync.avi in the output folder.
    const std::string stem = fs::path(fixture).stem().string();
    return (h.out / ("Enc_" + stem + (avi ? ".avi" : ".wmv"))).string();
}

std::string EncodeSync(EngineHarness& h, bool avi)
{
    return Encode(h, "sync.mpg", avi);
}

// Both lists must hold exactly three times, and the nth click must lie within one frame of the nth
// flash. Every time seen is printed with any failure.
void ExpectClicksOnFlashes(const std::string& path)
{
    const std::vector<double> flashes = FlashTimes(path);
    const std::vector<double> clicks = ClickTimes(path);
    std::ostringstream seen;
    for (double t : flashes)
        seen << " flash " << t;
    for (double t : clicks)
        seen << " click " << t;
    ASSERT_EQ(flashes.size(), 3u) << seen.str();
    ASSERT_EQ(clicks.size(), 3u) << seen.str();
    for (std::size_t i = 0; i < flashes.size(); ++i)
        EXPECT_LE(std::fabs(flashes[i] - clicks[i]), kFrame) << seen.str();
}

TEST(Sync, AviClicksLineUpWithTheirFlashesWithinOneFrame)
{
    EngineHarness h;
    const std::string path = EncodeSync(h, true);
    ExpectDurationsWithinAFrame(path);
    ExpectClicksOnFlashes(path);
}

double StartTime(const std::string& path, const std::string& type)
{
    // Reads ffprobe's start_time for the first stream of the given type, "v" or "a". atof yields 0
    // when the text is not a number.
    return std::atof(RunCapture("ffprobe -v error -select_streams " + type +
                                ":0 -show_entries stream=start_time -of csv=p=0 '" + path + "'")
                         .c_str());
}

// The source's tone starts 2 s after its first picture: the AVI keeps its audio stream, with the
// leading silence, and the tone starts where it starts in the source.
TEST(Sync, AviAudioThatStartsLateKeepsItsPlace)
{
    const std::string source = Fixture("lateaudio.mpg");
    // The offset comes from the fixture itself, about 2 s. The first click in the AVI must fall
    // within one frame of it, which requires the leading silence to be kept in the audio stream.
    const double offset = StartTime(source, "a") - StartTime(source, "v");
    ASSERT_NEAR(offset, 2.0, 0.1);
    EngineHarness h;
    const std::string path = Encode(h, "lateaudio.mpg", true);
    ExpectDurationsWithinAFrame(path);
    const std::vector<double> onsets = ClickTimes(path);
    ASSERT_FALSE(onsets.empty()) << path;
    EXPECT_NEAR(onsets[0], offset, kFrame) << path;
}

// The pixel shape of the first video stream as ffprobe reads it ("32:27"; "" when square or
// unknown), or from the resolution fields of a BMP header, which ffprobe does not read.
std::string ProbedPixelShape(const std::string& path)
{
    int x = 0, y = 0;
    // For a BMP, seeking 14 + 24 bytes passes the 14-byte file header and reaches the horizontal
    // and vertical resolution fields of the info header, read as two 4-byte integers. A zero
    // numerator from MakePixelShape is reported as "".
    if (fs::path(path).extension() == ".bmp") {
        std::ifstream in(path, std::ios::binary);
        in.seekg(14 + 24);
        in.read(reinterpret_cast<char*>(&x), 4);
        in.read(reinterpret_cast<char*>(&y), 4);
        const PixelShape a = MakePixelShape(y, x);
        return a.num ? std::to_string(a.num) + ":" + std::to_string(a.den) : "";
    }
    std::string sar =
        RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=sample_aspect_ratio "
                   "-of csv=p=0 '" +
                   path + "'");
    // Trailing spaces and newlines are cut before the compare. 1:1, 0:1 and N/A are all reported
    // as square, "".
    sar.erase(sar.find_last_not_of(" \n") + 1);
    return sar == "1:1" || sar == "0:1" || sar == "N/A" ? "" : sar;
}

// Width and height of 0 keep the source size; otherwise the clip is kept and the output is
// resized.
struct AspectCase {
    const char* name;
    const char* source;
    const char* output;  // "avi" with handler, "wmv" (a 320x240 profile), or an image extension
    const char* handler; // AVI compressor
    int width, height;   // output size; 0: the source's
    const char* shape;   // expected pixel shape; "" square
};

// gtest prints parameters through this, so failure messages show the case name.
void PrintTo(const AspectCase& c, std::ostream* os)
{
    *os << c.name;
}

class Aspect : public ::testing::TestWithParam<AspectCase>
{
};

// Expected shapes are the display shape divided by the stored shape. 720x480 shown at 16:9 gives
// (16/9)/(720/480) = 32:27, and at 4:3 gives 8:9. The 16:9 source at 640x480 or at the 320x240 WMV
// profile needs 4:3 pixels. 854x480, about 16:9, and a 4:3 source at 640x480 both come out square,
// "".
TEST_P(Aspect, OutputsKeepTheSourcesDisplayShape)
{
    const AspectCase& c = GetParam();
    EngineHarness h;
    ASSERT_EQ(h.Open(c.source), 0);
    if (c.width)
        h.view->SetClipAndOutputSize(h.view->Clip(), c.width, c.height);
    // The range keeps its start and ends at 300000, which shortens each encode.
    h.view->SetRange({true, h.view->Range().start, 300000});
    h.doc->m_nAviAudio = 0;
    h.host.streamChoice = 0;
    // Images are written every 10th picture, so the first image is picture 10, named with "
    // 0000010" below.
    h.doc->m_info.m_nPerFile = 10;
    const std::string stem = fs::path(c.source).stem().string();
    std::string path;
    if (std::string(c.output) == "avi") {
        h.doc->m_bOutAVI = TRUE;
        // The four characters become the AVI compressor's four-character code; "DIB " includes its
        // trailing space.
        h.view->Avi().GetSetting().m_fccHandler =
            MakeFourCC(c.handler[0], c.handler[1], c.handler[2], c.handler[3]);
        path = (h.out / ("Enc_" + stem + ".avi")).string();
    } else if (std::string(c.output) == "wmv") {
        UseWmvPrx(h, false);
        path = (h.out / ("Enc_" + stem + ".wmv")).string();
    } else {
        const std::string ext = c.output;
        (ext == ".jpg"   ? h.doc->m_bOutJPG
         : ext == ".png" ? h.doc->m_bOutPNG
         : ext == ".tif" ? h.doc->m_bOutTIF
                         : h.doc->m_bOutBMP) = TRUE;
        path = (h.out / (stem + " 0000010" + ext)).string();
    }
    h.Play();
    ASSERT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(ProbedPixelShape(path), c.shape) << path;
}

// wide.mpg is 720x480 at 16:9 (pixels 32:27); dvd/whole.vob 720x480 at 4:3 (pixels 8:9).
INSTANTIATE_TEST_SUITE_P(
    Outputs, Aspect,
    ::testing::Values(AspectCase{"WideAviMjpg", "wide.mpg", "avi", "MJPG", 0, 0, "32:27"},
                      AspectCase{"WideAviFmp4", "wide.mpg", "avi", "FMP4", 0, 0, "32:27"},
                      AspectCase{"WideAviUncompressed", "wide.mpg", "avi", "DIB ", 0, 0, "32:27"},
                      AspectCase{"WideWmvAtTheProfileSize", "wide.mpg", "wmv", "", 0, 0, "4:3"},
                      AspectCase{"WideJpeg", "wide.mpg", ".jpg", "", 0, 0, "32:27"},
                      AspectCase{"WidePng", "wide.mpg", ".png", "", 0, 0, "32:27"},
                      AspectCase{"WideTiff", "wide.mpg", ".tif", "", 0, 0, "32:27"},
                      AspectCase{"WideBmp", "wide.mpg", ".bmp", "", 0, 0, "32:27"},
                      AspectCase{"WideResizedTo640x480", "wide.mpg", "avi", "MJPG", 640, 480, "4:3"},
                      AspectCase{"WideResizedToItsShape", "wide.mpg", ".jpg", "", 854, 480, ""},
                      AspectCase{"WideResizedToItsShapeAvi", "wide.mpg", "avi", "MJPG", 854, 480, ""},
                      AspectCase{"FourThreePng", "dvd/whole.vob", ".png", "", 0, 0, "8:9"},
                      AspectCase{"FourThreeAvi", "dvd/whole.vob", "avi", "MJPG", 0, 0, "8:9"},
                      AspectCase{"FourThreeResizedTo640x480", "dvd/whole.vob", ".png", "", 640, 480, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sync, WmvDurationsWithinOneFrame)
{
    EngineHarness h;
    // Encodes sync.mpg to WMV and checks only the stream durations.
    ExpectDurationsWithinAFrame(EncodeSync(h, false));
}

TEST(Sync, WmvClicksLineUpWithTheirFlashesWithinOneFrame)
{
    EngineHarness h;
    // The same WMV encode, checked click against flash.
    ExpectClicksOnFlashes(EncodeSync(h, false));
}

// The WMV writer takes the decoder's planes when the pictures reach it unchanged, and RGB pictures
// when a filter changes them; either way every picture is in the file.
TEST(WmvPictures, UnchangedOnesGoAsTheDecodersPlanes)
{
    // Each turn uses a fresh harness. The filtered turn sets a luminance parameter of 40, which
    // changes every picture.
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "unfiltered");
        EngineHarness h;
        if (filtered)
            h.view->Filter().SetLumiParam(40, 0);
        int planes = 0;
        int pumps = 0;
        // Samples TakesPlanes at each pump. Unfiltered, at least one pump must see planes;
        // filtered, none may.
        h.host.onPump = [&] {
            ++pumps;
            planes += h.view->Wmv().TakesPlanes() ? 1 : 0;
        };
        const std::string path = Encode(h, "noaudio.mpg", false);
        // The hook refers to planes and pumps, which are destroyed before h, so it is cleared once
        // the encode is done.
        h.host.onPump = nullptr;
        ASSERT_GT(pumps, 0);
        if (filtered)
            EXPECT_EQ(planes, 0);
        else
            EXPECT_GT(planes, 0);
        // ffprobe -count_frames decodes the stream to count its pictures. The WMV must hold as
        // many pictures as the source, and a full decode logging only errors must print nothing.
        const auto pictures = [](const std::string& file) {
            return std::stoi(RunCapture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                        "stream=nb_read_frames -of csv=p=0 '" +
                                        file + "'"));
        };
        EXPECT_EQ(pictures(path), pictures(Fixture("noaudio.mpg")));
        EXPECT_EQ(RunCapture("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1"), "");
    }
}

} // namespace
