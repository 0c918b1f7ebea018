// The engine's writers on worker threads: a run with one thread and the same run with three give
// the same files, byte for byte, for every output kind and for runs that end early through an error
// or the range end; a paused run has the serial engine's files on disk. Stop drops what waits for the
// writers, so a stopped run keeps the serial run's first pictures.
#include "EngineHarness.h"

#include "CommandIds.h"
#include "OutputChoices.h"
#include "VfwCompressorTable.h"
#include "avi/EncAVI2.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <sstream>
#include <thread>

namespace
{

// Every entry of the output folder: a file's bytes, or "<folder>".
using Contents = std::map<std::string, std::string>;

Contents ContentsOf(const fs::path& folder)
{
    Contents contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string& bytes = contents[entry.path().filename().string()];
        if (entry.is_directory()) {
            bytes = "<folder>";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return contents;
}

struct RunCase {
    const char* name;
    const char* fixture;
    // Sets the outputs, and what the user does during the run.
    std::function<void(EngineHarness&)> setup;
    bool extractWav = false;
    const wchar_t* error = nullptr; // the error box's caption, when the run fails
};

struct RunResult {
    Contents files;
    int pictures = 0;
    std::vector<std::wstring> errors;
};

RunResult RunWith(int threads, const RunCase& c)
{
    EngineHarness h;
    EXPECT_EQ(h.Open(c.fixture), 0);
    h.view->SetThreads(threads);
    c.setup(h);
    if (c.extractWav) {
        h.host.extractKind = 1;
        h.host.audioFormatTag = 1;
        h.host.audioRate = 48000;
        h.view->OnCommand(cmd::kExtractAudio);
    } else {
        h.Play();
    }
    RunResult run{ContentsOf(h.out), h.view->FrameCount(), {}};
    for (const auto& box : h.host.errorBoxes)
        run.errors.push_back(box.caption);
    return run;
}

void Images(EngineHarness& h)
{
    h.doc->m_bOutBMP = TRUE;
    h.doc->m_bOutJPG = TRUE;
    h.doc->m_bOutTIF = TRUE;
    h.doc->m_bOutPNG = TRUE;
}

void Avi(EngineHarness& h, DWORD handler)
{
    h.doc->m_bOutAVI = TRUE;
    h.view->Avi().GetSetting().m_fccHandler = handler;
    h.view->Avi().GetSetting().m_nQuality = 80;
}

// Stops the run once `at` pictures have been decoded.
void StopAt(EngineHarness& h, int at)
{
    h.host.onPump = [&h, at] {
        if (h.view->FrameCount() == at && h.doc->m_nState == kStateRunning)
            h.view->OnCommand(cmd::kStop);
    };
}

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class SameFiles : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(SameFiles, WhateverTheNumberOfThreads)
{
    const RunCase& c = GetParam();
    const RunResult serial = RunWith(1, c);
    const RunResult threaded = RunWith(3, c);
    ASSERT_FALSE(serial.files.empty());
    // After an error the decoder may have gone further ahead; only the files have to agree.
    if (!c.error) {
        EXPECT_EQ(threaded.pictures, serial.pictures);
    }
    EXPECT_EQ(threaded.errors, serial.errors);
    ASSERT_EQ(serial.errors.size(), c.error ? 1u : 0u);
    if (c.error) {
        EXPECT_EQ(serial.errors[0], c.error);
    }
    ASSERT_EQ(threaded.files.size(), serial.files.size());
    for (const auto& [name, bytes] : serial.files) {
        const auto other = threaded.files.find(name);
        ASSERT_NE(other, threaded.files.end()) << name;
        EXPECT_TRUE(other->second == bytes) << name << " differs";
    }
}

const DWORD kMjpg = MakeFourCC('M', 'J', 'P', 'G');
const DWORD kFmp4 = MakeFourCC('F', 'M', 'P', '4');
const DWORD kH264 = MakeFourCC('H', '2', '6', '4');
const DWORD kHfyu = MakeFourCC('H', 'F', 'Y', 'U');

// Motion JPEG with the stored choice of 4:2:2 chroma: every compressor made for the workers takes it.
void AviMjpg422(EngineHarness& h)
{
    Avi(h, kMjpg);
    const int choices[kMaxFields] = {1};
    BYTE state[kStateBytes];
    VfwWriteState(*VfwFindCodec(kMjpg), choices, state);
    h.view->Avi().GetSetting().SetState(state, kStateBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Threads, SameFiles,
    ::testing::Values(
        RunCase{"AviMjpgWithAc3Audio", "dvd/whole.vob", [](EngineHarness& h) { Avi(h, kMjpg); }},
        RunCase{"AviMpeg4WithPcmAudioAndJpegs", "lpcm.mpg",
                [](EngineHarness& h) {
                    Avi(h, kFmp4);
                    h.doc->m_bOutJPG = TRUE;
                }},
        RunCase{"AviH264", "lpcm.mpg", [](EngineHarness& h) { Avi(h, kH264); }},
        RunCase{"AviMjpg422", "lpcm.mpg", AviMjpg422},
        RunCase{"AviHuffyuv", "noaudio.mpg", [](EngineHarness& h) { Avi(h, kHfyu); }},
        RunCase{"WmvOnePass", "lpcm.mpg", [](EngineHarness& h) { UseWmvPrx(h, false); }},
        RunCase{"Mp4H264WithAac", "lpcm.mpg", [](EngineHarness& h) { h.doc->m_bOutMP4 = TRUE; }},
        RunCase{"WmvTwoPassesWithPngs", "lpcm.mpg",
                [](EngineHarness& h) {
                    UseWmvPrx(h, true);
                    h.doc->m_bOutPNG = TRUE;
                }},
        RunCase{"EveryImageKind", "noaudio.mpg", Images},
        RunCase{"EveryTenthPictureResized", "noaudio.mpg",
                [](EngineHarness& h) {
                    Images(h);
                    h.doc->m_info.m_nPerFile = 10;
                    h.view->SetClipAndOutputSize(h.view->Clip(), 200, 150);
                }},
        RunCase{"WavExtraction", "dvd/whole.vob", [](EngineHarness& h) { h.view->OnCommand(32819); }, true},
        RunCase{"AnImageThatCannotBeWritten", "noaudio.mpg",
                [](EngineHarness& h) {
                    Avi(h, kMjpg);
                    Images(h);
                    fs::create_directories(h.out / "noaudio 0000012.tif");
                },
                false, L"Error.No.0502"},
        RunCase{"RangeEnd", "noaudio.mpg",
                [](EngineHarness& h) {
                    h.doc->m_bOutJPG = TRUE;
                    h.view->SetRange({true, 0, 150000});
                }}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// The MD5 of every picture that decoding the file's video gives, in order.
std::vector<std::string> PictureMd5s(const fs::path& file)
{
    std::istringstream lines(
        RunCapture("ffmpeg -v error -nostdin -i '" + file.string() + "' -map 0:v -f framemd5 - 2>&1"));
    std::vector<std::string> md5s;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#')
            md5s.push_back(line.substr(line.find_last_of(',') + 1));
    return md5s;
}

// Stop drops what waits for the writers: the threaded run keeps the serial run's first image files,
// whole, and an AVI file that plays the serial file's first pictures.
TEST(Threads, StopKeepsTheFirstPicturesOfTheSerialFiles)
{
    std::vector<std::string> serialPictures;
    Contents serialImages;
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        EngineHarness h;
        ASSERT_EQ(h.Open("lpcm.mpg"), 0);
        h.view->SetThreads(threads);
        Avi(h, kMjpg);
        Images(h);
        StopAt(h, 40);
        h.Play();
        EXPECT_EQ(h.view->FrameCount(), 40);
        EXPECT_TRUE(h.host.errorBoxes.empty());
        const fs::path avi = h.out / "Enc_lpcm.avi";
        EXPECT_EQ(RunCapture("ffmpeg -v error -nostdin -i '" + avi.string() + "' -f null - 2>&1"), "");
        const std::vector<std::string> pictures = PictureMd5s(avi);
        Contents images = ContentsOf(h.out);
        images.erase(avi.filename().string());
        if (threads == 1) {
            EXPECT_EQ(pictures.size(), 40u);
            EXPECT_EQ(images.size(), 4u * 40u);
            serialPictures = pictures;
            serialImages = images;
            continue;
        }
        ASSERT_LE(pictures.size(), serialPictures.size());
        EXPECT_TRUE(std::equal(pictures.begin(), pictures.end(), serialPictures.begin()));
        for (const auto& [name, bytes] : images) {
            const auto serial = serialImages.find(name);
            ASSERT_NE(serial, serialImages.end()) << name;
            EXPECT_TRUE(serial->second == bytes) << name << " differs";
        }
        for (const char* extension : {".bmp", ".jpg", ".tif", ".png"}) {
            const std::vector<int> numbers = h.ImageNumbers(extension);
            for (std::size_t i = 0; i < numbers.size(); ++i)
                EXPECT_EQ(numbers[i], static_cast<int>(i) + 1)
                    << extension << ": the first pictures, none left out";
        }
    }
}

// Stop while the three image writers are held up by pictures 5 to 7 (named pipes that nobody reads
// until then): the pictures waiting behind them are never written, and those begun finish whole.
TEST(Threads, StopDropsThePicturesWaitingForTheWriters)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    h.view->SetThreads(3);
    h.doc->m_bOutJPG = TRUE;
    const auto image = [&h](int number) {
        char name[32];
        std::snprintf(name, sizeof name, "noaudio %07d.jpg", number);
        return h.out / name;
    };
    const int held[] = {5, 6, 7};
    for (const int number : held)
        ASSERT_EQ(::mkfifo(image(number).c_str(), 0600), 0);
    std::vector<std::thread> readers;
    std::vector<std::string> read(std::size(held));
    h.host.onPump = [&] {
        if (h.view->FrameCount() != 10 || h.doc->m_nState != kStateRunning)
            return;
        h.view->OnCommand(cmd::kStop);
        for (std::size_t i = 0; i < std::size(held); ++i)
            readers.emplace_back([&, i] {
                std::ifstream in(image(held[i]), std::ios::binary);
                read[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            });
    };
    h.Play();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(h.view->FrameCount(), 10);
    EXPECT_TRUE(h.host.errorBoxes.empty());
    EXPECT_EQ(h.ImageNumbers(".jpg"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(h.view->ImagesWritten()[static_cast<std::size_t>(ImageSequenceType::Jpeg)].count, 7);
    for (std::size_t i = 0; i < std::size(held); ++i) {
        const fs::path copy = h.temp / ("held" + std::to_string(i) + ".jpg");
        std::ofstream(copy, std::ios::binary) << read[i];
        EXPECT_EQ(VideoSize(copy.string()), std::make_pair(352, 240)) << "picture " << held[i] << " whole";
    }
}

// The workers' own compressors code Motion JPEG with the stored choices, as the first one does.
TEST(Threads, MjpgWorkersKeepTheStoredChromaSampling)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    h.view->SetThreads(2);
    AviMjpg422(h);
    h.Play();
    ASSERT_TRUE(h.host.errorBoxes.empty());
    ASSERT_EQ(FilesIn(h.out).size(), 1u) << "the AVI file";
    for (const auto& entry : fs::directory_iterator(h.out)) {
        const std::string format =
            RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=pix_fmt "
                       "-of csv=p=0 '" +
                       entry.path().string() + "'");
        EXPECT_EQ(format.substr(0, format.find_last_not_of(" \n") + 1), "yuvj422p") << entry.path();
    }
}

// Pausing at picture 30: while the run waits, the files on disk are those the serial engine has
// written by then, and the finished run is the same as the serial one.
TEST(Threads, APausedRunHasTheSerialFilesOnDisk)
{
    Contents atPause[2];
    Contents atEnd[2];
    for (int i = 0; i < 2; ++i) {
        EngineHarness h;
        ASSERT_EQ(h.Open("lpcm.mpg"), 0);
        h.view->SetThreads(i == 0 ? 1 : 3);
        Images(h);
        bool paused = false;
        h.host.onPump = [&] {
            if (!paused && h.view->FrameCount() == 30) {
                paused = true;
                h.view->OnCommand(cmd::kPause);
            } else if (paused && h.doc->m_nState == kStatePaused) {
                atPause[i] = ContentsOf(h.out);
                h.view->OnCommand(cmd::kPause);
            }
        };
        h.Play();
        atEnd[i] = ContentsOf(h.out);
    }
    EXPECT_EQ(atPause[0].size(), 4u * 30u);
    EXPECT_TRUE(atPause[1] == atPause[0]);
    EXPECT_TRUE(atEnd[1] == atEnd[0]);
}

// A pass left by an exception (the status drawn after a stopped run fails to allocate) ends the
// writers' threads and closes the run as a failed one, reported once: its AVI file goes, the program
// may close and open sources, and the next play writes every picture.
TEST(Threads, APassLeftByAnExceptionEndsTheWritersAndTheRun)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("lpcm.mpg"), 0);
    h.view->SetThreads(3);
    Avi(h, kMjpg);
    h.doc->m_bOutJPG = TRUE;
    StopAt(h, 40);
    bool thrown = false;
    h.host.onStatus = [&](const StatusPicture&) {
        if (!thrown && h.doc->m_nState == kStateStopped) {
            thrown = true;
            throw std::bad_alloc();
        }
    };
    h.view->OnCommand(cmd::kPlay);
    ASSERT_TRUE(thrown);
    EXPECT_FALSE(h.view->WritersOnThreads());
    EXPECT_FALSE(h.doc->IsModified());
    EXPECT_TRUE(h.view->CanOpenSource());
    ASSERT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_EQ(h.host.errorBoxes[0].caption, L"Error.No.-004");
    const fs::path avi = h.out / "Enc_lpcm.avi";
    EXPECT_FALSE(fs::exists(avi)) << "an incomplete file";

    h.host.onPump = nullptr;
    h.host.onStatus = nullptr;
    h.view->OnCommand(cmd::kPlay);
    EXPECT_EQ(h.host.errorBoxes.size(), 1u);
    EXPECT_GT(h.view->FrameCount(), 40);
    EXPECT_EQ(DecodedFrames(avi.string()), h.view->FrameCount());
}

} // namespace
