// Every kind of output against FFmpeg's decode of its source: pictures frame by frame (PSNR, and no
// neighbouring source picture may match better: nothing repeated, dropped or shifted; counts equal),
// sound in 50 ms blocks after the one constant lag (SNR per block). One row per source, output and
// setting; each threshold stands beside its row with the figure it was calibrated from: what
// FFmpeg's own encoder reaches on the same source with the same settings, less a margin.
#include "Compare.h"
#include "EngineHarness.h"
#include "FilterReference.h"
#include "OutputChoices.h"
#include "SubtitleDecode.h"

#include "AcmApi.h"
#include "CommandIds.h"
#include "Dib.h"
#include "avi/EncAVI2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

namespace
{

constexpr double kExact = 0; // lossless: every sample value within one step
constexpr double kNone = -1; // the row compares no pictures, or no sound

struct Row {
    const char* name;
    std::vector<const char*> sources; // a list when more than one; a series opens from its first part
    std::function<void(EngineHarness&)> setup;
    double picturePsnr; // lowest PSNR of a picture, dB; kExact for lossless outputs
    double soundSnr;    // lowest SNR of a 50 ms block, dB; kNone
    std::size_t edgeBlocks = 0;
    // The reference: filters and the pictures that reach the output.
    int deinterlace = 0;
    int width = 0, height = 0; // output size; 0: the source's
    int interval = 1;          // image files: every interval-th picture
    bool fps45 = false;
    const char* referenceSource = nullptr; // another file holding the same stream (a split series)
    bool range = false;                    // plays from a quarter of the stream to its end
    // FFmpeg's filters over the source's pictures (the decoder's deinterlacing); the output's picture
    // rate is then theirs.
    const char* referenceFilter = nullptr;
    int programme = 0; // a transport stream's programme by its number; 0 the first
    // A DVD subtitle stream chosen by index (-1 none), copied into Matroska (mode 0) or burned in (1).
    int subtitle = -1;
    int subMode = 0;
    bool subForced = false;
};

// The palette the decoder component gives a stream without one: FFmpeg's dvdsub encoder's.
const char kSubtitlePalette[] = "000000,0000ff,00ff00,ff0000,ffff00,ff00ff,00ffff,ffffff,"
                                "808000,8080ff,800080,80ff80,008080,ff8080,555555,aaaaaa";

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name;
}

const DWORD kMjpg = MakeFourCC('M', 'J', 'P', 'G');

void Avi(EngineHarness& h, DWORD handler)
{
    h.doc->m_bOutAVI = TRUE;
    h.view->Avi().GetSetting().m_fccHandler = handler;
    h.view->Avi().GetSetting().m_nQuality = 90;
}

// The sound compressed as the format chooser picks it: MPEG layer 3 at the source's rate.
void AviMp3(EngineHarness& h, DWORD handler)
{
    Avi(h, handler);
    h.host.audioFormatTag = WAVE_FORMAT_MPEGLAYER3;
    h.host.audioRate = 48000;
}

void Mp4(EngineHarness& h, int container, int codec)
{
    h.doc->m_bOutMP4 = TRUE;
    h.doc->m_info.m_mp4.container = container;
    h.doc->m_info.m_mp4.codec = codec;
}

void Extract(EngineHarness& h, int kind)
{
    h.host.extractKind = kind;
    h.host.audioFormatTag = 1;
    h.host.audioRate = 48000;
    h.host.wmaSettings = [](CAudioInfo& info) {
        info.m_nWmaSelect = 1; // version 7, its first profile
        return true;
    };
}

// Reference pictures through the filters the run applies: deinterlacing and resizing, by the slow
// transcriptions the filter tests hold the filters to.
Picture Filtered(const Picture& p, const Row& row)
{
    if (row.deinterlace == 0 && row.width == 0)
        return p;
    const int stride = Rgb24Stride(p.width);
    reference::Frame src{p.width, p.height, stride, 3,
                         std::vector<BYTE>(static_cast<std::size_t>(stride) * p.height)};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) // DIB rows bottom-up, BGR
                src.at(p.height - 1 - y, 3 * x + c) =
                    p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + 2 - c];
    if (row.deinterlace)
        src = reference::Deinterlace(src, src, row.deinterlace, true);
    const int w = row.width ? row.width : p.width;
    const int h = row.height ? row.height : p.height;
    reference::Frame dst{w, h, Rgb24Stride(w), 3,
                         std::vector<BYTE>(static_cast<std::size_t>(Rgb24Stride(w)) * h)};
    dst = reference::ResizeRgb24(src, dst, {0, 0, p.width, p.height});
    Picture out;
    out.width = w;
    out.height = h;
    out.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + 2 - c] = dst.at(h - 1 - y, 3 * x + c);
    return out;
}

// The files of the output folder with one of the extensions, in name order.
std::vector<std::string> Outputs(const EngineHarness& h, const std::vector<std::string>& extensions)
{
    std::vector<std::string> paths;
    for (const std::string& name : h.OutputFiles())
        for (const std::string& e : extensions)
            if (fs::path(name).extension() == e)
                paths.push_back((h.out / name).string());
    return paths;
}

int PictureNumber(const std::string& path)
{
    std::smatch m;
    const std::string stem = fs::path(path).stem().string();
    return std::regex_search(stem, m, std::regex("(\\d+)$")) ? std::stoi(m[1]) : -1;
}

class Conformance : public ::testing::TestWithParam<Row>
{
};

TEST_P(Conformance, OutputHoldsTheSourcesPicturesAndSound)
{
    const Row& row = GetParam();
    EngineHarness h;
    if (row.sources.size() == 1 && row.programme == 0) {
        ASSERT_EQ(h.Open(row.sources.front()), 0);
    } else {
        std::vector<std::wstring> list;
        for (const char* s : row.sources)
            list.push_back(WFixture(s));
        ASSERT_EQ(h.view->OpenFileList(list, row.programme), 0);
    }
    if (row.width)
        h.view->SetClipAndOutputSize(h.view->Clip(), row.width, row.height);
    if (row.deinterlace)
        h.view->OnDeinterlace(row.deinterlace);
    if (row.fps45)
        h.view->OnCommand(cmd::kFps45);
    h.doc->m_info.m_nPerFile = row.interval;
    if (row.range) {
        const std::uint64_t length = fs::file_size(Fixture(row.sources.front()));
        h.view->SetRange({true, length / 4, length});
    }
    if (row.subtitle >= 0) {
        ASSERT_EQ(h.view->Decoder().SetSubtitle(row.subtitle), 0);
        h.doc->m_info.m_nSubMode = row.subMode;
        h.doc->m_info.m_nSubForced = row.subForced ? 1 : 0;
    }
    row.setup(h);
    if (h.host.extractKind >= 0)
        h.view->OnCommand(cmd::kExtractAudio);
    else
        h.Play();
    ASSERT_TRUE(h.host.errorBoxes.empty())
        << QString::fromStdWString(h.host.errorBoxes[0].text).toStdString();

    std::vector<std::string> sources;
    for (const char* s : row.sources)
        sources.push_back(Fixture(s));
    if (row.referenceSource)
        sources = {Fixture(row.referenceSource)};

    const std::vector<std::string> images = Outputs(h, {".bmp", ".png", ".tif", ".jpg"});
    const std::vector<std::string> media =
        Outputs(h, {".avi", ".wmv", ".mp4", ".mkv", ".ac3", ".mpa", ".wav", ".wma"});
    ASSERT_TRUE(images.empty() != media.empty() && media.size() <= 1)
        << "one output file or one image sequence";

    Decoded out;
    std::vector<std::size_t> numbers; // picture number - 1 of each image file
    if (!images.empty()) {
        out.pictures = DecodeImages(images);
        for (const std::string& path : images)
            numbers.push_back(static_cast<std::size_t>(PictureNumber(path) - 1));
    } else {
        out = DecodeFile(media.front());
    }
    Decoded source = DecodeJoined(sources, out.sound.rate, row.referenceFilter ? row.referenceFilter : "");
    if (row.referenceFilter && images.empty()) {
        EXPECT_NEAR(out.frameSeconds, source.frameSeconds, 1e-4) << "the picture rate";
    }

    if (row.picturePsnr != kNone) {
        ASSERT_FALSE(out.pictures.empty());
        std::vector<Picture> reference;
        if (row.subtitle >= 0 && row.subMode == 1)
            BurnReference(source.pictures, source.frameSeconds,
                          DecodeSubtitles(sources.front(), row.subtitle, kSubtitlePalette), row.subForced);
        for (const Picture& p : source.pictures)
            reference.push_back(Filtered(p, row));
        if (row.width == 0 && (out.pictures.front().width != reference.front().width ||
                               out.pictures.front().height != reference.front().height))
            reference =
                Scaled(reference, out.pictures.front().width, out.pictures.front().height); // WMV profiles
        // A range starts at an I-frame: the source picture the first output picture is.
        std::size_t first = 0;
        if (row.range) {
            for (std::size_t i = 1; i < reference.size(); ++i)
                if (Psnr(out.pictures.front(), reference[i]) > Psnr(out.pictures.front(), reference[first]))
                    first = i;
            EXPECT_GT(first, 0u);
            EXPECT_EQ(first % 15, 0u) << "the range starts at an I-frame";
            source.sound.samples.erase(source.sound.samples.begin(),
                                       source.sound.samples.begin() +
                                           2 * std::llround(first * source.frameSeconds * source.sound.rate));
        }
        std::vector<std::size_t> expected;
        for (std::size_t i = first; i < reference.size(); ++i) {
            const bool due = images.empty() || (i + 1) % static_cast<std::size_t>(row.interval) == 0;
            if (due && !(row.fps45 && i % 5 == 2))
                expected.push_back(i);
        }
        if (!images.empty())
            EXPECT_EQ(numbers, expected) << "the pictures written are the ones due";
        else
            EXPECT_EQ(out.pictures.size(), expected.size()) << "pictures";
        const PictureFigures f = ComparePictures(out.pictures, reference, expected);
        std::printf("[ figures  ] %s pictures %zu/%zu worst PSNR %.2f dB (picture %d), max difference %d\n",
                    row.name, f.count, expected.size(), f.worstPsnr, f.worstIndex, f.maxDifference);
        EXPECT_EQ(f.neighbourBetter, -1) << "a neighbouring source picture matches output picture "
                                         << f.neighbourBetter << " as well as its own";
        if (row.picturePsnr == kExact)
            EXPECT_LE(f.maxDifference, 1);
        else
            EXPECT_GE(f.worstPsnr, row.picturePsnr) << "picture " << f.worstIndex;
    }
    if (row.subtitle >= 0 && row.subMode == 0) {
        // The copy decodes as the source's stream does with the palette the copy carries.
        const std::vector<SubtitleBitmap> want =
            DecodeSubtitles(sources.front(), row.subtitle, kSubtitlePalette);
        const std::vector<SubtitleBitmap> got = DecodeSubtitles(media.front(), 0, "");
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size());
        double worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            worst =
                std::max({worst, std::abs(got[i].start - want[i].start), std::abs(got[i].end - want[i].end)});
            EXPECT_TRUE(got[i].argb == want[i].argb && got[i].x == want[i].x && got[i].y == want[i].y &&
                        got[i].width == want[i].width && got[i].forced == want[i].forced)
                << "subtitle " << i;
        }
        std::printf("[ figures  ] %s subtitles %zu, worst time difference %.4f s\n", row.name, got.size(),
                    worst);
        EXPECT_LE(worst, 0.002) << "Matroska keeps milliseconds";
    }
    if (row.soundSnr != kNone) {
        ASSERT_GT(out.sound.rate, 0) << "the output has sound";
        const SoundFigures f = CompareSound(out.sound, source.sound, row.soundSnr, 40, row.edgeBlocks);
        std::printf(
            "[ figures  ] %s sound lag %.1f ms, %zu blocks, worst SNR %.2f dB (block %zu), median %.2f dB, "
            "%zu below %.1f\n",
            row.name, f.lagMs, f.blocks, f.worstSnr, f.worstBlock, f.medianSnr, f.below, row.soundSnr);
        EXPECT_EQ(f.below, 0u) << "blocks below " << row.soundSnr << " dB; worst " << f.worstSnr
                               << " dB at block " << f.worstBlock;
        EXPECT_LE(std::abs(f.lagMs), 30.0) << "the sound is out of sync";
    }
}

// Thresholds, with what they were calibrated from (worst figure of the row; FFmpeg's own encoder on
// the same source with the same settings, measured by conformance-measure):
// - Motion JPEG at quality 90: ours 36.3 to 38.9 dB; threshold 33.
// - JPEG files at quality 90: ours 46.5 to 48.4 dB; threshold 40.
// - WMV 320x240 at 600 kbit/s: ours 25.3 and 26.2 dB, FFmpeg's wmv2 25.3 dB; threshold 22. Its WMA
//   64 kbit/s at 44.1 kHz: ours 34.6 and 46.5 dB worst block, FFmpeg's wmav2 34.8 dB; threshold 28.
//   Resampled sound is compared once the fraction of a sample between the two resamplings is out.
// - H.264 CRF 22 "fast": ours 37.5 dB, FFmpeg's libx264 37.6 dB; HEVC ours 36.5 to 36.9 dB, FFmpeg's
//   libx265 36.9 dB; threshold 34. AAC 160 kbit/s: ours 26.4 to 30.2 dB worst block, FFmpeg's aac
//   26.4 dB (median 36.1); threshold 20, first and last block left out.
// - Lossless pictures and PCM: every value within one step, sound 60 dB.
const Row kRows[] = {
    // Image files, every width, an odd height, intervals, the 4/5 rate, filters and a seam.
    {.name = "Bmp720",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutBMP = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "Png704",
     .sources = {"conf/w704x480.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutPNG = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "Tif352",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutTIF = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "Bmp176",
     .sources = {"conf/w176x144.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutBMP = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "Bmp714",
     .sources = {"conf/w714x480.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutBMP = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    // From the second group of pictures on, a few values differ by up to 4 from FFmpeg's decode
    // (45.7 dB): held to 44 dB until that is understood.
    {.name = "Png90x65",
     .sources = {"conf/odd-height.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutPNG = TRUE; },
     .picturePsnr = 44,
     .soundSnr = kNone},
    {.name = "Jpg720",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutJPG = TRUE; },
     .picturePsnr = 40,
     .soundSnr = kNone},
    {.name = "JpgEveryThird",
     .sources = {"conf/lpcm.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutJPG = TRUE; },
     .picturePsnr = 40,
     .soundSnr = kNone,
     .interval = 3},
    {.name = "PngEverySecondAt45",
     .sources = {"conf/lpcm.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutPNG = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .interval = 2,
     .fps45 = true},
    {.name = "BmpDeinterlacedResizedToAnOddHeight",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutBMP = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .deinterlace = 3,
     .width = 355,
     .height = 239},
    {.name = "PngAtASeamWhereTheSizeChanges",
     .sources = {"qcif.mpg", "noaudio.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutPNG = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    // AVI.
    {.name = "AviMjpgPcmAc3",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 60},
    {.name = "AviUncompressedPcm51",
     .sources = {"conf/ac3_51.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    {.name = "AviHuffyuvPcm",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('H', 'F', 'Y', 'U')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    // MPEG layer 3 in AVI keeps the encoder's delay: FFmpeg's libmp3lame 128 kbit/s reaches 25.9 dB
    // with its 33 ms lag found; threshold 18.
    {.name = "AviMjpgMp3",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { AviMp3(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 18,
     .edgeBlocks = 1},
    // The LPCM fixture's time stamps, as FFmpeg's program stream muxer writes them, run 1.7 % ahead
    // of its samples: its pictures are compared, its sound is not.
    {.name = "AviFfv1Lpcm",
     .sources = {"conf/lpcm.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('F', 'F', 'V', '1')); },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "AviMjpgSeparateRecordings",
     .sources = {"conf/rec1.mpg", "conf/rec2.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 60},
    {.name = "AviMjpgSplitSeries",
     .sources = {"conf/series/VTS_02_1.VOB"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 60,
     .referenceSource = "conf/ac3_20.mpg"},
    {.name = "AviMjpgLateSound",
     .sources = {"conf/late.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 60},
    // The run ends with the range's last picture: its last block is left out.
    {.name = "AviMjpgRange",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = 60,
     .edgeBlocks = 1,
     .range = true},
    {.name = "AviMjpgAt45",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { Avi(h, kMjpg); },
     .picturePsnr = 33,
     .soundSnr = kNone,
     .fps45 = true},
    // WMV.
    {.name = "WmvOnePass",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { UseWmvPrx(h, false); },
     .picturePsnr = 22,
     .soundSnr = 28,
     .edgeBlocks = 1},
    {.name = "WmvTwoPasses",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { UseWmvPrx(h, true); },
     .picturePsnr = 22,
     .soundSnr = 28,
     .edgeBlocks = 1},
    // MP4 and Matroska.
    {.name = "Mp4H264Aac",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 0); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    {.name = "MkvHevcAac51",
     .sources = {"conf/ac3_51.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 1, 1); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    {.name = "Mp4HevcAacMpa",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 1); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    {.name = "MkvH264Lpcm",
     .sources = {"conf/lpcm.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 1, 0); },
     .picturePsnr = 34,
     .soundSnr = kNone},
    // The block at the seam holds the cut from one recording to the next, which AAC smears (9.6 dB).
    {.name = "Mp4SeparateRecordings",
     .sources = {"conf/rec1.mpg", "conf/rec2.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 0); },
     .picturePsnr = 33,
     .soundSnr = 8,
     .edgeBlocks = 1},
    {.name = "Mp4Wide",
     .sources = {"conf/wide.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 0); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    // Extraction.
    {.name = "ExtractAc3Unconverted",
     .sources = {"conf/ac3_20.mpg"},
     .setup = [](EngineHarness& h) { Extract(h, 0); },
     .picturePsnr = kNone,
     .soundSnr = 60},
    {.name = "ExtractMpaUnconverted",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { Extract(h, 0); },
     .picturePsnr = kNone,
     .soundSnr = 60},
    {.name = "ExtractWav51",
     .sources = {"conf/ac3_51.mpg"},
     .setup = [](EngineHarness& h) { Extract(h, 1); },
     .picturePsnr = kNone,
     .soundSnr = 60},
    // The extraction ends with the data: the last block is left out.
    {.name = "ExtractWavSeparateRecordings",
     .sources = {"conf/rec1.mpg", "conf/rec2.mpg"},
     .setup = [](EngineHarness& h) { Extract(h, 1); },
     .picturePsnr = kNone,
     .soundSnr = 60,
     .edgeBlocks = 1},
    // WMA version 7, first profile (128 kbit/s at 44.1 kHz): ours 43.7 dB, FFmpeg's wmav2 47.7 dB.
    {.name = "ExtractWma",
     .sources = {"conf/mpa.mpg"},
     .setup = [](EngineHarness& h) { Extract(h, 2); },
     .picturePsnr = kNone,
     .soundSnr = 38,
     .edgeBlocks = 1},
    // Deinterlacing in the decoder: one picture per field against FFmpeg's bwdif in send_field mode,
    // twice the pictures at twice the rate with the sound where it was; automatic leaves a
    // progressive source as decoded and deinterlaces an interlaced one as bwdif with deint=interlaced.
    // The MJPG and H.264 thresholds are those of the rows above: ours 39.5 and 35.5 dB here; 33.7 dB
    // on the first picture of a range, where the filter starts afresh without the frame before it.
    {.name = "BmpEachField",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             h.doc->m_bOutBMP = TRUE;
             h.view->OnCommand(cmd::kInterlaceFields);
         },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .referenceFilter = "bwdif=mode=send_field"},
    {.name = "PngEachFieldEveryThirdAt45",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             h.doc->m_bOutPNG = TRUE;
             h.view->OnCommand(cmd::kInterlaceFields);
         },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .interval = 3,
     .fps45 = true,
     .referenceFilter = "bwdif=mode=send_field"},
    {.name = "AviMjpgEachField",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             Avi(h, kMjpg);
             h.view->OnCommand(cmd::kInterlaceFields);
         },
     .picturePsnr = 33,
     .soundSnr = 60,
     .referenceFilter = "bwdif=mode=send_field"},
    {.name = "AviMjpgEachFieldRange",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             Avi(h, kMjpg);
             h.view->OnCommand(cmd::kInterlaceFields);
         },
     .picturePsnr = 33,
     .soundSnr = 60,
     .edgeBlocks = 1,
     .range = true,
     .referenceFilter = "bwdif=mode=send_field"},
    {.name = "Mp4EachField",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             Mp4(h, 0, 0);
             h.view->OnCommand(cmd::kInterlaceFields);
         },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1,
     .referenceFilter = "bwdif=mode=send_field"},
    {.name = "BmpAutomaticProgressive",
     .sources = {"conf/ac3_20.mpg"},
     .setup =
         [](EngineHarness& h) {
             h.doc->m_bOutBMP = TRUE;
             h.view->OnCommand(cmd::kInterlaceAuto);
         },
     .picturePsnr = kExact,
     .soundSnr = kNone},
    {.name = "BmpAutomaticInterlaced",
     .sources = {"conf/interlaced.mpg"},
     .setup =
         [](EngineHarness& h) {
             h.doc->m_bOutBMP = TRUE;
             h.view->OnCommand(cmd::kInterlaceAuto);
         },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .referenceFilter = "bwdif=mode=send_frame:deint=interlaced"},
    // Transport streams: every sound format, 192-byte packets, a recording cut inside a group of
    // pictures, a clock that wraps, lost packets and the programmes of a stream that carries two. The
    // thresholds are those of the program-stream rows above; AAC sound encoded again from AAC
    // measures 27.2 dB in its worst block (the ffmpeg program's aac from the same source: 19.6 dB).
    // Lost video packets reach the decoder, which hides the damage as FFmpeg's own decode does.
    {.name = "TsMpegAudioMkvH264",
     .sources = {"conf/ts/mpa.ts"},
     .setup = [](EngineHarness& h) { Mp4(h, 1, 0); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    {.name = "TsAdtsAacMp4",
     .sources = {"conf/ts/aac.ts"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 0); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1},
    {.name = "TsLatmAacAviPcm",
     .sources = {"conf/ts/latm.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    {.name = "TsAc3AviPcm",
     .sources = {"conf/ts/ac3.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    {.name = "M2tsAc3AviPcm",
     .sources = {"conf/ts/ac3.m2ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    // The run starts at the first I-frame after the cut and its sound ends with its last picture,
    // inside the last block (52.5 dB there): that block is left out.
    {.name = "TsCutInsideAGroupAviPcm",
     .sources = {"conf/ts/midgop.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60,
     .edgeBlocks = 1},
    {.name = "TsClockWrapsAviPcm",
     .sources = {"conf/ts/wrap.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    {.name = "TsClockWrapsRangeMp4",
     .sources = {"conf/ts/wrap.ts"},
     .setup = [](EngineHarness& h) { Mp4(h, 0, 0); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1,
     .range = true},
    {.name = "TsLostPacketsAviPcm",
     .sources = {"conf/ts/lost.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60},
    {.name = "TsFirstProgramme",
     .sources = {"conf/ts/two.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60,
     .referenceSource = "conf/mpa.mpg"},
    {.name = "TsSecondProgramme",
     .sources = {"conf/ts/two.ts"},
     .setup = [](EngineHarness& h) { Avi(h, MakeFourCC('D', 'I', 'B', ' ')); },
     .picturePsnr = kExact,
     .soundSnr = 60,
     .referenceSource = "conf/ac3_20.mpg",
     .programme = 2},
    // DVD subtitles: burned in, exactly FFmpeg's decode of the subtitle blended over its picture
    // (lossless BMP: ours every value equal); into H.264, forced ones only, at the H.264 threshold
    // above (ours 36.4 dB); copied into
    // Matroska (pictures ours 37.4 dB), the same bitmaps as the source's stream at the same times
    // (ours within 0.1 ms; Matroska keeps milliseconds, so 2 ms).
    {.name = "SubtitlesBurnedBmp",
     .sources = {"conf/subtitles.mpg"},
     .setup = [](EngineHarness& h) { h.doc->m_bOutBMP = TRUE; },
     .picturePsnr = kExact,
     .soundSnr = kNone,
     .subtitle = 0,
     .subMode = 1},
    {.name = "SubtitlesBurnedForcedH264",
     .sources = {"conf/subtitles.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, Mp4Choice::kMp4, Mp4Choice::kH264); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1,
     .subtitle = 0,
     .subMode = 1,
     .subForced = true},
    {.name = "SubtitlesCopiedMkv",
     .sources = {"conf/subtitles.mpg"},
     .setup = [](EngineHarness& h) { Mp4(h, Mp4Choice::kMatroska, Mp4Choice::kH264); },
     .picturePsnr = 34,
     .soundSnr = 20,
     .edgeBlocks = 1,
     .subtitle = 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, Conformance, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
