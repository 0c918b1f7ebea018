// Projects through the view: the save command's messages and file, reading it back into the view,
// and the defaults of a wizard project without a filter section.
#include "EngineHarness.h"

#include "CommandIds.h"
#include "ErrorNumbers.h"
#include "TextConv.h"
#include "avi/EncAVI2.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// The save command answered with path; the file's text.
std::string SaveProject(EngineHarness& h, const fs::path& path)
{
    h.host.saveFile = [&](SaveFileRequest& r) {
        r.fileName = path.wstring();
        return true;
    };
    h.view->OnCommand(cmd::kSaveProject);
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SaveProject, RefusesWithoutASourceOrWithoutExactlyOneVideoOutput)
{
    EngineHarness h;
    int asked = 0;
    h.host.saveFile = [&](SaveFileRequest&) { return ++asked, false; };
    h.view->OnCommand(cmd::kSaveProject);
    ASSERT_EQ(h.host.messages.size(), 1u);
    EXPECT_EQ(h.host.messages[0].text, L"The file is not open. ");
    ASSERT_EQ(h.Open("noaudio.mpg"), 0);
    const struct {
        BOOL avi, wmv, mp4;
    } switches[] = {{FALSE, FALSE, FALSE}, {TRUE, TRUE, FALSE}, {TRUE, FALSE, TRUE}, {FALSE, TRUE, TRUE}};
    for (const auto& on : switches) {
        h.doc->m_bOutAVI = on.avi;
        h.doc->m_bOutWMV = on.wmv;
        h.doc->m_bOutMP4 = on.mp4;
        h.view->OnCommand(cmd::kSaveProject);
    }
    ASSERT_EQ(h.host.messages.size(), 5u);
    EXPECT_NE(h.host.messages[1].text.find(L"[Output MP4/MKV, when playing]"), std::wstring::npos);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(h.host.messages[i].text, h.host.messages[1].text);
    EXPECT_EQ(asked, 0);
}

TEST(SaveProject, WritesWhatLoadingRestores)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/VTS_01_1.VOB"), 0);
    CVistrelView& v = *h.view;
    h.doc->m_bOutAVI = TRUE;
    v.Avi().GetSetting().m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
    v.Avi().GetSetting().m_nDataRate = 777;
    v.OnCommand(cmd::kInterlaceNo + 2);
    v.OnCommand(cmd::kFps45);
    v.SetClipAndOutputSize({8, 4, 712, 476}, 352, 240);
    v.SetRange({true, 4096, 3000000000ULL});
    v.Filter().SetLumiParam(12, -7);
    h.doc->m_info.m_nVolume = 80;
    h.host.streamChoice = 1;
    const fs::path path = h.temp / "saved.ini";
    std::wstring proposed;
    h.host.saveFile = [&](SaveFileRequest& r) {
        proposed = r.fileName;
        EXPECT_EQ(r.filter, L"ProjectFile(*.INI)|*.ini|");
        r.fileName = path.wstring();
        return true;
    };
    v.OnCommand(cmd::kSaveProject);
    EXPECT_EQ(proposed, (h.out / "VTS_01_1.ini").wstring());
    ASSERT_TRUE(fs::exists(path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SRC_NAME002=" + Fixture("dvd/VTS_01_3.VOB")), std::string::npos) << text;
    EXPECT_NE(text.find("DST_NAME=" + (h.out / "VTS_01_1.avi").string()), std::string::npos) << text;
    EXPECT_NE(text.find("OWARI_L=-1294967296"), std::string::npos) << text;
    EXPECT_EQ(text.find("[WMV]"), std::string::npos);

    EngineHarness other;
    ASSERT_EQ(other.view->LoadProject(path.wstring()), 0);
    CVistrelView& w = *other.view;
    EXPECT_EQ(w.Decoder().GetFileCount(), 3);
    EXPECT_TRUE(other.doc->m_bOutAVI);
    EXPECT_FALSE(other.doc->m_bOutWMV);
    EXPECT_EQ(w.Avi().GetSetting().m_fccHandler, MakeFourCC('M', 'J', 'P', 'G'));
    EXPECT_EQ(w.Avi().GetSetting().m_nDataRate, 777);
    EXPECT_EQ(other.doc->m_nAviAudio, 1);
    EXPECT_EQ(w.Deinterlace(), 2);
    EXPECT_TRUE(w.Fps45());
    EXPECT_EQ(w.Clip(), (ClipRect{8, 4, 712, 476}));
    EXPECT_EQ(w.OutputHeader().biWidth, 352);
    EXPECT_EQ(w.OutputHeader().biHeight, 240);
    EXPECT_EQ(w.OutputHeader().biSizeImage, 352u * 3 * 240);
    EXPECT_TRUE(w.Range().on);
    EXPECT_EQ(w.Range().start, 4096u);
    EXPECT_EQ(w.Range().end, 3000000000ULL);
    EXPECT_EQ(w.Filter().GetGamma(), 12);
    EXPECT_EQ(w.Filter().GetOffset(), -7);
    EXPECT_EQ(other.doc->m_info.m_nVolume, 80);
}

// The programme of a transport stream is saved by its number and opens again with the project; a
// program stream's project has no programme key.
TEST(SaveProject, TheTransportStreamProgrammeTravelsWithTheProject)
{
    const struct {
        const char* source;
        int programme;
        const char* key; // expected in the file, or null for none
        int width;
    } cases[] = {{"conf/ts/two.ts", 2, "PROGRAMME=2", 720},
                 {"conf/ts/two.ts", 1, "PROGRAMME=1", 352},
                 {"wide.mpg", 0, nullptr, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + std::string(" ") + std::to_string(c.programme));
        EngineHarness h;
        ASSERT_EQ(h.view->OpenFileList({WFixture(c.source)}, c.programme), 0);
        h.doc->m_bOutMP4 = TRUE;
        const fs::path path = h.temp / "programme.ini";
        const std::string text = SaveProject(h, path);
        if (c.key)
            EXPECT_NE(text.find(std::string("[SRC]\nSRC_NAME000=") + Fixture(c.source) + "\n" + c.key),
                      std::string::npos)
                << text;
        else
            EXPECT_EQ(text.find("PROGRAMME"), std::string::npos) << text;

        EngineHarness other;
        ASSERT_EQ(other.view->LoadProject(path.wstring()), 0);
        EXPECT_EQ(other.view->Decoder().GetProgramme(), c.programme);
        EXPECT_EQ(other.view->Decoder().GetFrameHeader().biWidth, c.width);
    }
}

TEST(SaveProject, AnMp4ProjectRestoresItsSettingsAndContainer)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("wide.mpg"), 0);
    h.doc->m_bOutMP4 = TRUE;
    Mp4Choice chosen;
    chosen.container = Mp4Choice::kMatroska;
    chosen.codec = Mp4Choice::kHevc;
    chosen.rateMode = Mp4Choice::kTargetBitrate;
    chosen.bitrate = 3000;
    chosen.twoPass = 1;
    chosen.preset = L"veryfast";
    chosen.audioBitrate = 96;
    h.doc->m_info.m_mp4 = chosen;
    const fs::path path = h.temp / "mp4.ini";
    const std::string text = SaveProject(h, path);
    EXPECT_NE(text.find("DST_NAME=" + (h.out / "wide.mkv").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("[WMV]"), std::string::npos) << text;

    EngineHarness other;
    ASSERT_EQ(other.view->LoadProject(path.wstring()), 0);
    EXPECT_TRUE(other.doc->m_bOutMP4);
    EXPECT_FALSE(other.doc->m_bOutAVI);
    EXPECT_FALSE(other.doc->m_bOutWMV);
    EXPECT_EQ(other.doc->m_info.m_mp4, chosen);
}

// The decoder's deinterlace modes, chosen from the menu, are saved as INTERLACED 4 and 5 and chosen
// again by loading.
TEST(SaveProject, TheDecoderDeinterlaceModesComeBack)
{
    for (const int id : {cmd::kInterlaceAuto, cmd::kInterlaceFields}) {
        const int mode = id - cmd::kInterlaceNo;
        SCOPED_TRACE(mode);
        EngineHarness h;
        ASSERT_EQ(h.Open("noaudio.mpg"), 0);
        h.doc->m_bOutMP4 = TRUE;
        h.view->OnCommand(id);
        const fs::path path = h.temp / "modes.ini";
        const std::string text = SaveProject(h, path);
        EXPECT_NE(text.find("INTERLACED=" + std::to_string(mode) + "\n"), std::string::npos) << text;

        EngineHarness other;
        ASSERT_EQ(other.view->LoadProject(path.wstring()), 0);
        EXPECT_EQ(other.view->Deinterlace(), mode);
    }
}

TEST(LoadProject, AWizardProjectPlaysTheWholeSourceUnfilteredWithAudio)
{
    EngineHarness h;
    const fs::path path = h.temp / "wizard.ini";
    std::ofstream(path) << "[SRC]\nSRC_NAME000=" << Fixture("lpcm.mpg")
                        << "\nSRC_NAME002=" << Fixture("noaudio.mpg")
                        << "\n[DST]\nDST_NAME=" << (h.temp / "0001_lpcm.AVI").string()
                        << "\n[WMV]\nWMV_VER=2\n[AVI]\nAVI_HANDLER=541215044\n";
    h.doc->m_info.m_nVolume = 55;
    ASSERT_EQ(h.view->LoadProject(path.wstring()), 0);
    CVistrelView& v = *h.view;
    EXPECT_EQ(v.Decoder().GetFileCount(), 1) << "reading stops at the first missing name";
    EXPECT_TRUE(h.doc->m_bOutAVI);
    EXPECT_TRUE(v.Range().on);
    EXPECT_EQ(v.Range().start, 0u);
    EXPECT_EQ(v.Range().end, v.Decoder().GetStatus()->streamLength);
    EXPECT_EQ(v.Clip(), (ClipRect{0, 0, 352, 240}));
    EXPECT_EQ(v.OutputHeader().biWidth, 352);
    EXPECT_EQ(v.OutputHeader().biHeight, 240);
    EXPECT_EQ(h.doc->m_info.m_nVolume, 100);
    EXPECT_EQ(v.Decoder().GetAudioTrack(), 0);
    EXPECT_EQ(h.doc->m_nAviAudio, 1);
    EXPECT_FALSE(v.Fps45());
}

TEST(LoadProject, AProjectWhoseSourceCannotOpenFailsWithMinusFive)
{
    EngineHarness h;
    const fs::path path = h.temp / "bad.ini";
    std::ofstream(path) << "[SRC]\nSRC_NAME000=" << (h.temp / "gone.mpg").string() << "\n";
    EXPECT_EQ(h.view->LoadProject(path.wstring()), -5);
    EXPECT_EQ(h.view->LoadProject((h.temp / "missing.ini").wstring()), -5);
    EXPECT_FALSE(h.doc->IsSourceOpen());
}

// A refused project ends the batch run with 7001 naming the value, and writes no file.
void ExpectRefused(EngineHarness& h, const char* refused)
{
    EXPECT_EQ(h.view->LastBatchResult(), kErrProjectValue);
    ASSERT_EQ(h.host.logLines.size(), 4u);
    EXPECT_EQ(h.host.logLines[2],
              L"Error.No.7001 - The project file holds a value that cannot be used: " + ToWide(refused));
    EXPECT_TRUE(h.OutputFiles().empty());
}

// noaudio.mpg is 352 x 240. A value the engine cannot use stops the project before anything is
// written, and the report names the key and the value; values at the edges of their ranges play.
TEST(LoadProject, ValuesTheEngineCannotUseAreRefusedByName)
{
    const struct {
        const char* keys;    // [FILTER_SECTION] lines, or a whole section
        const char* refused; // empty: the project plays
    } cases[] = {
        {"DST_WIDTH=-16\n", "DST_WIDTH=-16"},
        {"DST_HEIGHT=0\n", "DST_HEIGHT=0"},
        {"DST_WIDTH=16385\n", "DST_WIDTH=16385"},
        {"CLIP_LEFT=400\nCLIP_RIGHT=500\n", "CLIP_LEFT=400"},
        {"CLIP_RIGHT=353\n", "CLIP_RIGHT=353"},
        {"CLIP_TOP=100\nCLIP_BOTTOM=100\n", "CLIP_BOTTOM=100"},
        {"CLIP_TOP=-1\n", "CLIP_TOP=-1"},
        {"INTERLACED=6\n", "INTERLACED=6"},
        {"INTERLACED=-1\n", "INTERLACED=-1"},
        {"LUMINANCE_G=300\n", "LUMINANCE_G=300"},
        {"AUDIO_CHARP=8\n", "AUDIO_CHARP=8"},
        {"[AVI]\nAVI_QUALITY=101\n", "AVI_QUALITY=101"},
        {"CLIP_LEFT=351\nCLIP_TOP=239\nDST_WIDTH=1\nDST_HEIGHT=1\nLUMINANCE_G=-256\nAUDIO_CHARP=100\n"
         "INTERLACED=5\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EngineHarness h;
        const fs::path path = h.temp / "values.ini";
        std::ofstream(path) << "[SRC]\nSRC_NAME000=" << Fixture("noaudio.mpg")
                            << "\n[DST]\nDST_NAME=x.avi\n[FILTER_SECTION]\nHANISITEI=0\n"
                            << c.keys;
        h.view->SetFirstBatchNumber(1);
        h.view->OnBatStart(path.wstring());
        if (*c.refused == 0) {
            EXPECT_EQ(h.view->LastBatchResult(), 0);
            EXPECT_EQ(h.OutputFiles(), std::vector<std::string>{"Enc0001_noaudio.avi"});
            continue;
        }
        ExpectRefused(h, c.refused);
    }
}

// The MP4 settings a project gives are checked as the other values are; those of another kind of
// output are not read and never refuse a project.
TEST(LoadProject, Mp4ValuesTheEncoderCannotUseAreRefusedByName)
{
    const struct {
        const char* dst;
        const char* keys;
        const char* refused; // empty: the project plays
    } cases[] = {
        {"x.mp4", "MP4_CODEC=2\n", "MP4_CODEC=2"},
        {"x.mp4", "MP4_RATE_MODE=-1\n", "MP4_RATE_MODE=-1"},
        {"x.mkv", "MP4_CRF=52\n", "MP4_CRF=52"},
        {"x.mp4", "MP4_BITRATE=10\n", "MP4_BITRATE=10"},
        {"x.mp4", "MP4_2PASS=2\n", "MP4_2PASS=2"},
        {"x.mp4", "MP4_PRESET=sideways\n", "MP4_PRESET=sideways"},
        {"x.mkv", "MP4_AAC_BITRATE=1000\n", "MP4_AAC_BITRATE=1000"},
        {"x.mp4", "MP4_CRF=51\nMP4_PRESET=ultrafast\nMP4_AAC_BITRATE=32\n", ""},
        {"x.avi", "MP4_CRF=99\nMP4_PRESET=sideways\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EngineHarness h;
        const fs::path path = h.temp / "values.ini";
        std::ofstream(path) << "[SRC]\nSRC_NAME000=" << Fixture("noaudio.mpg")
                            << "\n[DST]\nDST_NAME=" << c.dst << "\n[AVI]\nAVI_HANDLER=1196444237\n[MP4]\n"
                            << c.keys;
        h.view->SetFirstBatchNumber(1);
        h.view->OnBatStart(path.wstring());
        if (*c.refused == 0) {
            EXPECT_EQ(h.view->LastBatchResult(), 0);
            EXPECT_EQ(h.OutputFiles().size(), 1u);
            continue;
        }
        ExpectRefused(h, c.refused);
    }
}

} // namespace

// A chosen subtitle stream and what is done with it travel with the project; without one the project
// has no subtitle keys.
TEST(SaveProject, TheSubtitleChoiceTravelsWithTheProject)
{
    const struct {
        int subtitle, mode, forced;
        const char* keys; // expected in the file, or null for none
    } cases[] = {{1, 1, 1, "AUDIO_CHARP=0\nSUBTITLE=1\nSUBTITLE_MODE=1\nSUBTITLE_FORCED=1\n"},
                 {0, 0, 0, "AUDIO_CHARP=0\nSUBTITLE=0\nSUBTITLE_MODE=0\nSUBTITLE_FORCED=0\n"},
                 {PICTRIX_SUBTITLE_NONE, 1, 1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtitle);
        EngineHarness h;
        ASSERT_EQ(h.Open("conf/subtitles.mpg"), 0);
        ASSERT_EQ(h.view->Decoder().SetSubtitle(c.subtitle), 0);
        h.doc->m_info.m_nSubMode = c.mode;
        h.doc->m_info.m_nSubForced = c.forced;
        h.doc->m_bOutMP4 = TRUE;
        const fs::path path = h.temp / "subtitle.ini";
        const std::string text = SaveProject(h, path);
        if (c.keys)
            EXPECT_NE(text.find(c.keys), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("SUBTITLE"), std::string::npos) << text;

        EngineHarness other;
        other.doc->m_info.m_nSubMode = 1 - c.mode;
        ASSERT_EQ(other.view->LoadProject(path.wstring()), 0);
        EXPECT_EQ(other.view->Decoder().GetSubtitle(), c.subtitle);
        if (c.keys) {
            EXPECT_EQ(other.doc->m_info.m_nSubMode, c.mode);
            EXPECT_EQ(other.doc->m_info.m_nSubForced, c.forced);
        }
    }
}
