/*
 * Tests the project-file round trip. WriteProjectFile turns a CProjectFile into sectioned
 * key=value text in one of two writer styles, and ReadProjectFile reads it back, taking missing or
 * empty values from a CProjectDefaults. AVI codec state and the audio format go into side files
 * beside the project, which ApplyAvi later loads into a CEncAVISetting. 64-bit positions are
 * stored as two signed 32-bit halves, and the output kind follows the destination's extension.
 * Each test writes into the TempConfig work folder through Work paths and checks the text or what
 * reads back.
 */
#include "EncAVISetting.h"
#include "FileSizeLimit.h"
#include "ProjectFile.h"
#include "TempConfig.h"
#include "TextConv.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <sys/stat.h>

namespace
{

// The project API takes wide paths; W converts the narrow ones that Work gives.
class ProjectFiles : public TempConfig
{
  protected:
    static std::wstring W(const std::string& s) { return ToWide(s); }

    // The state a freshly opened 720x480 source gives.
    static CProjectDefaults Current()
    {
        CProjectDefaults d;
        d.wmv.kind = 2;
        d.wmv.profile4 = 5;
        d.wmv.profile7 = 6;
        d.wmv.profile8 = 7;
        d.wmv.prx = L"/cur/p.prx";
        d.wmv.twoPass = 1;
        d.interlaced = 3;
        d.pictureWidth = 720;
        d.pictureHeight = 480;
        // rangeStart is not zero and rangeEnd is past 32 bits, so the tests can tell a value read
        // from the file from one kept from here.
        d.rangeStart = 2048;
        d.rangeEnd = 6000000000ull;
        return d;
    }

    static CEncAVISetting AviWithBlocks()
    {
        CEncAVISetting avi;
        avi.m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
        avi.m_nDataRate = 900;
        avi.m_nKeyFrame = 30;
        avi.m_nQuality = 85;
        // A five-byte codec state and an audio format with cbSize 2 give both side files some
        // content to check.
        const BYTE state[] = {1, 2, 3, 4, 5};
        avi.SetState(state, 5);
        // WAVEFORMATEX in field order: tag, channels, sample rate, average bytes per second, block
        // align, bits per sample, cbSize.
        WAVEFORMATEX format{0x55, 2, 48000, 16000, 1, 0, 2};
        avi.SetAudioFormat(&format);
        return avi;
    }

    // Project files live in the work folder, named job.ini unless a test names another.
    std::wstring Project(const std::string& name = "job.ini") const { return W(Work(name)); }
};

TEST_F(ProjectFiles, PositionsSplitIntoSignedHalvesAndReadBackWhole)
{
    // Trace: 3000000000 is 0xB2D05E00, which as a signed 32-bit int is 3000000000 - 4294967296 =
    // -1294967296, with nothing above bit 31. 2^31 gives INT_MIN, and 2^63 - 1 gives all ones (-1)
    // low and INT_MAX high.
    const struct {
        std::uint64_t position;
        int low;
        int high;
    } cases[] = {
        {0, 0, 0},          {1ull << 31, INT_MIN, 0},        {3000000000ull, -1294967296, 0},
        {1ull << 32, 0, 1}, {(1ull << 63) - 1, -1, INT_MAX},
    };
    for (const auto& c : cases) {
        // Both start at 7, so a zero result shows that SplitPosition wrote them.
        int low = 7, high = 7;
        SplitPosition(c.position, low, high);
        EXPECT_EQ(low, c.low) << c.position;
        EXPECT_EQ(high, c.high) << c.position;

        CProjectFile p;
        p.sources = {L"/v/a.vob"};
        p.dstName = L"/o/a.wmv";
        // Start and end get the same position; the search below checks the start pair, KAISI_L
        // then KAISI_H.
        p.rangeStart = c.position;
        p.rangeEnd = c.position;
        ASSERT_TRUE(WriteProjectFile(Project(), p, ProjectWriter::SaveCommand, nullptr));
        const std::string text = ReadText(Work("job.ini"));
        EXPECT_NE(
            text.find("KAISI_L=" + std::to_string(c.low) + "\nKAISI_H=" + std::to_string(c.high) + "\n"),
            std::string::npos)
            << text;
        // Reading joins the halves back into the full 64-bit value, so the negative low half must
        // be taken as unsigned again.
        const CProjectFile back = ReadProjectFile(Project(), Current());
        EXPECT_EQ(back.rangeStart, c.position);
        EXPECT_EQ(back.rangeEnd, c.position);
    }
}

TEST_F(ProjectFiles, SaveCommandWritesEveryKeyInOrder)
{
    CProjectFile p;
    p.sources = {L"/v/VTS_01_1.VOB", L"/v/VTS_01_2.VOB"};
    p.dstName = L"/out/VTS_01_1.avi";
    p.outAvi = true;
    p.SetAvi(AviWithBlocks());
    p.wavComp = 1;
    p.interlaced = 2;
    p.fps45 = 1;
    p.clip.left = 8;
    p.clip.top = 4;
    p.clip.right = 712;
    p.clip.bottom = 476;
    p.dstWidth = 640;
    p.dstHeight = 480;
    p.rangeOn = 1;
    p.rangeStart = 3000000000ull;
    p.rangeEnd = (1ull << 32) + 5;
    p.luminanceG = -20;
    p.luminanceL = 256;
    p.audioVolume = 150;
    p.audioTrack = 1;
    const CEncAVISetting avi = AviWithBlocks();
    ASSERT_TRUE(WriteProjectFile(Project(), p, ProjectWriter::SaveCommand, &avi));

    // The exact text: sections and keys in this order, one per line, with the side files named
    // relative to the project. AVI_HANDLER is the fourcc as a little-endian number, 0x47504A4D =
    // 1196444237. The end (1 << 32) + 5 splits into OWARI_L 5 and OWARI_H 1.
    EXPECT_EQ(ReadText(Work("job.ini")), "[SRC]\n"
                                         "SRC_NAME000=/v/VTS_01_1.VOB\n"
                                         "SRC_NAME001=/v/VTS_01_2.VOB\n"
                                         "[DST]\n"
                                         "DST_NAME=/out/VTS_01_1.avi\n"
                                         "[AVI]\n"
                                         "AVI_HANDLER=1196444237\n"
                                         "AVI_DATARATE=900\n"
                                         "AVI_KEYFRAME=30\n"
                                         "AVI_QUALITY=85\n"
                                         "AVI_LPSTATE=job.iniVid\n"
                                         "WAV_COMP=1\n"
                                         "[ACM]\n"
                                         "ACM_LPSTATE=job.iniAud\n"
                                         "[FILTER_SECTION]\n"
                                         "INTERLACED=2\n"
                                         "FPS45=1\n"
                                         "CLIP_LEFT=8\n"
                                         "CLIP_TOP=4\n"
                                         "CLIP_RIGHT=712\n"
                                         "CLIP_BOTTOM=476\n"
                                         "DST_WIDTH=640\n"
                                         "DST_HEIGHT=480\n"
                                         "HANISITEI=1\n"
                                         "KAISI_L=-1294967296\n"
                                         "KAISI_H=0\n"
                                         "OWARI_L=5\n"
                                         "OWARI_H=1\n"
                                         "LUMINANCE_G=-20\n"
                                         "LUMINANCE_L=256\n"
                                         "AUDIO_VOLUME=150\n"
                                         "AUDIO_CHARP=1\n");
    // The video side file holds the codec state bytes exactly as given.
    EXPECT_EQ(ReadText(Work("job.iniVid")), std::string("\1\2\3\4\5", 5));
    EXPECT_EQ(ReadText(Work("job.iniAud")).size(), 20u) << "18 bytes and cbSize 2";

    const CProjectFile back = ReadProjectFile(Project(), Current());
    EXPECT_EQ(back.sources, p.sources);
    EXPECT_TRUE(back.outAvi);
    EXPECT_EQ(back.aviHandler, MakeFourCC('M', 'J', 'P', 'G'));
    EXPECT_EQ(back.aviLpState, L"job.iniVid");
    EXPECT_EQ(back.acmLpState, L"job.iniAud");
    EXPECT_EQ(back.rangeEnd, (1ull << 32) + 5);
    // No [WMV] section is written for this AVI project, so the WMV fields come from the defaults.
    EXPECT_TRUE(back.wmv == Current().wmv) << "an AVI project keeps the current WMV settings";

    CEncAVISetting applied;
    // ApplyAvi loads the side files named in the project, found beside it, into the setting.
    back.ApplyAvi(Project(), applied);
    EXPECT_EQ(applied.m_nDataRate, 900);
    EXPECT_EQ(applied.m_nKeyFrame, 30);
    EXPECT_EQ(applied.m_nQuality, 85);
    ASSERT_EQ(applied.GetStateSize(), 5);
    EXPECT_EQ(applied.GetState()[4], 5);
    ASSERT_NE(applied.GetAudioFormat(), nullptr);
    EXPECT_EQ(applied.GetAudioFormat()->wFormatTag, 0x55);
}

TEST_F(ProjectFiles, WmvProjectHasNoAviSectionAndReadsBackWhole)
{
    CProjectFile p;
    p.sources = {L"/v/a.mpg"};
    p.dstName = L"/out/a.wmv";
    p.wmv.kind = 3;
    p.wmv.profile4 = 1;
    p.wmv.profile7 = 2;
    p.wmv.profile8 = 3;
    p.wmv.prx = L"/prx/日本.prx";
    p.wmv.twoPass = 1;
    p.rangeOn = 0;
    p.audioTrack = 100;
    p.clip.right = 352;
    p.clip.bottom = 240;
    p.dstWidth = 352;
    p.dstHeight = 240;
    const CEncAVISetting avi = AviWithBlocks();
    ASSERT_TRUE(WriteProjectFile(Project(), p, ProjectWriter::SaveCommand, &avi));
    const std::string text = ReadText(Work("job.ini"));
    // Although an AVI setting is passed, a .wmv destination writes neither AVI section nor side
    // file.
    EXPECT_EQ(text.find("[AVI]"), std::string::npos);
    EXPECT_EQ(text.find("[ACM]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Work("job.iniVid")));

    const CProjectFile back = ReadProjectFile(Project(), Current());
    EXPECT_FALSE(back.outAvi);
    EXPECT_EQ(back.wmv.kind, 3);
    EXPECT_EQ(back.wmv.profile8, 3);
    EXPECT_EQ(back.wmv.prx, L"/prx/日本.prx");
    EXPECT_EQ(back.wmv.twoPass, 1);
    EXPECT_EQ(back.audioTrack, 100);
    EXPECT_EQ(back.clip.right, 352);
    EXPECT_EQ(back.rangeOn, 0);
    // With rangeOn 0 the positions are not taken from the file, so both ends are the defaults.
    EXPECT_EQ(back.rangeStart, Current().rangeStart) << "whole-source play keeps the current range";
    EXPECT_EQ(back.rangeEnd, Current().rangeEnd);
    // The handler reads as DIB, not the MJPG passed at writing, since no AVI keys were written.
    EXPECT_EQ(back.aviHandler, MakeFourCC('D', 'I', 'B', ' ')) << "AVI settings are not read";
}

TEST_F(ProjectFiles, PlandeckProjectReadsWithTheDefaults)
{
    // Written the way the wizard writes an AVI project into its project folder.
    CProjectFile p;
    p.sources = {L"/v/movie_1.vob", L"/v/movie_2.vob"}; // a split series lists every part
    p.dstName = L"/enc/0000_movie.avi";
    p.outAvi = true;
    p.SetAvi(AviWithBlocks());
    p.wavComp = 0;     // never written by the wizard
    p.rangeStart = 77; // nor is any filter setting
    const CEncAVISetting avi = AviWithBlocks();
    // The Plandeck writer leaves out WAV_COMP and the whole filter section, whatever p holds.
    ASSERT_TRUE(WriteProjectFile(Project("0000_movie.ini"), p, ProjectWriter::Plandeck, &avi));

    const std::string text = ReadText(Work("0000_movie.ini"));
    EXPECT_NE(text.find("SRC_NAME000=/v/movie_1.vob\nSRC_NAME001=/v/movie_2.vob\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("WAV_COMP"), std::string::npos);
    EXPECT_EQ(text.find("FILTER_SECTION"), std::string::npos);
    // It writes a [WMV] block with these values and an empty PRX name just before [AVI].
    EXPECT_NE(text.find("[WMV]\nWMV_VER=1\nWMV4=20\nWMV7=13\nWMV8=12\nWMVPRX=\nWMV2PASS=0\n[AVI]\n"),
              std::string::npos)
        << text;
    // The side files take the names Video.iniVid and Audio.iniVid here, not names made from the
    // project's.
    EXPECT_NE(text.find("AVI_LPSTATE=Video.iniVid\n[ACM]\nACM_LPSTATE=Audio.iniVid\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(Work("Video.iniVid")));
    EXPECT_TRUE(std::filesystem::exists(Work("Audio.iniVid")));

    const CProjectDefaults now = Current();
    // For the missing keys the read gives range play on from 0 to the current end, clip and output
    // size the full 720x480 picture, luminance 0, volume 100, track 0, WAV_COMP 1 and interlacing
    // from the current state.
    const CProjectFile back = ReadProjectFile(Project("0000_movie.ini"), now);
    EXPECT_EQ(back.sources, (std::vector<std::wstring>{L"/v/movie_1.vob", L"/v/movie_2.vob"}));
    EXPECT_TRUE(back.outAvi);
    EXPECT_EQ(back.rangeOn, 1) << "range play on";
    EXPECT_EQ(back.rangeStart, 0u) << "from position 0";
    EXPECT_EQ(back.rangeEnd, now.rangeEnd) << "to the current end";
    EXPECT_EQ(back.clip.left, 0);
    EXPECT_EQ(back.clip.top, 0);
    EXPECT_EQ(back.clip.right, 720);
    EXPECT_EQ(back.clip.bottom, 480);
    EXPECT_EQ(back.dstWidth, 720);
    EXPECT_EQ(back.dstHeight, 480);
    EXPECT_EQ(back.luminanceG, 0);
    EXPECT_EQ(back.luminanceL, 0);
    EXPECT_EQ(back.audioVolume, 100);
    EXPECT_EQ(back.audioTrack, 0) << "audio track 1";
    EXPECT_EQ(back.wavComp, 1) << "video with audio";
    EXPECT_EQ(back.interlaced, now.interlaced);
    EXPECT_EQ(back.fps45, 0);
    EXPECT_EQ(back.aviLpState, L"Video.iniVid");
    EXPECT_EQ(back.acmLpState, L"Audio.iniVid");

    CEncAVISetting applied;
    // The side files named in the project are read back from beside it.
    back.ApplyAvi(Project("0000_movie.ini"), applied);
    EXPECT_EQ(applied.GetStateSize(), 5);
    EXPECT_NE(applied.GetAudioFormat(), nullptr);
}

TEST_F(ProjectFiles, PlandeckWmvProjectCarriesItsWmvSettings)
{
    CProjectFile p;
    p.sources = {L"/v/b.vob"};
    p.dstName = L"/enc/0001_b.wmv";
    p.wmv.kind = 0;
    p.wmv.profile4 = 9;
    ASSERT_TRUE(WriteProjectFile(Project(), p, ProjectWriter::Plandeck, nullptr));
    EXPECT_EQ(ReadText(Work("job.ini")).find("[AVI]"), std::string::npos);
    const CProjectFile back = ReadProjectFile(Project(), Current());
    EXPECT_EQ(back.wmv.kind, 0);
    EXPECT_EQ(back.wmv.profile4, 9);
    // profile7 reads 13 rather than the current 6, so the Plandeck file carries a value the test
    // never set.
    EXPECT_EQ(back.wmv.profile7, 13);
}

TEST_F(ProjectFiles, OutputKindFollowsTheExtensionOfDstName)
{
    // Only the last extension of the file name counts, in any case. .avi sets outAvi, and .mp4 or
    // .mkv set outMp4 with the matching container. Anything else, such as an empty name, a dot
    // only in a folder name, or .m4v, leaves WMV.
    enum Kind { Wmv, Avi, Mp4, Mkv };
    const struct {
        const char* dst;
        Kind kind;
    } cases[] = {
        {"/o/x.AVI", Avi}, {"/o/x.avi", Avi},     {"/o/x.Avi", Avi}, {"x.avi", Avi},   {"/o/x.avi.bak", Wmv},
        {"", Wmv},         {"/o/x.wmv", Wmv},     {"/o/xavi", Wmv},  {"/o/x.av", Wmv}, {"/o.avi/x", Wmv},
        {"/o/x.mp4", Mp4}, {"/o/x.MP4", Mp4},     {"/o/x.mkv", Mkv}, {"x.Mkv", Mkv},   {"/o/x.mp4.x", Wmv},
        {"/o/xmkv", Wmv},  {"/o.mp4/x.mp3", Wmv}, {"/o/x.m4v", Wmv},
    };
    for (const auto& c : cases) {
        // A project with only a source and a destination, so the kind comes from DST_NAME alone.
        WriteText(Work("job.ini"),
                  std::string("[SRC]\nSRC_NAME000=/v/a.vob\n[DST]\nDST_NAME=") + c.dst + "\n");
        const CProjectFile p = ReadProjectFile(Project(), Current());
        EXPECT_EQ(p.outAvi, c.kind == Avi) << c.dst;
        EXPECT_EQ(p.outMp4, c.kind == Mp4 || c.kind == Mkv) << c.dst;
        EXPECT_EQ(p.OutWmv(), c.kind == Wmv) << c.dst;
        // The container is checked only when outMp4 is set.
        if (p.outMp4) {
            EXPECT_EQ(p.mp4.container, c.kind == Mkv ? Mp4Choice::kMatroska : Mp4Choice::kMp4) << c.dst;
        }
    }
}

TEST_F(ProjectFiles, Mp4ProjectsCarryTheirSettingsFromEitherWriter)
{
    Mp4Choice chosen;
    chosen.container = Mp4Choice::kMatroska;
    chosen.codec = Mp4Choice::kHevc;
    chosen.rateMode = Mp4Choice::kTargetBitrate;
    chosen.crf = 30;
    chosen.bitrate = 4500;
    chosen.twoPass = 1;
    chosen.preset = L"slow";
    chosen.audioBitrate = 256;
    // Both writers produce the same [MP4] block, starting with MP4_CODEC and giving the enum
    // choices as numbers: kHevc as 1 and kTargetBitrate as 1.
    for (const ProjectWriter writer : {ProjectWriter::SaveCommand, ProjectWriter::Plandeck}) {
        CProjectFile p;
        p.sources = {L"/v/a.vob"};
        p.dstName = L"/out/a.mkv";
        p.outMp4 = true;
        p.mp4 = chosen;
        ASSERT_TRUE(WriteProjectFile(Project(), p, writer, nullptr));
        const std::string text = ReadText(Work("job.ini"));
        EXPECT_NE(text.find("[MP4]\nMP4_CODEC=1\nMP4_RATE_MODE=1\nMP4_CRF=30\nMP4_BITRATE=4500\nMP4_2PASS=1\n"
                            "MP4_PRESET=slow\nMP4_AAC_BITRATE=256\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("[AVI]"), std::string::npos) << text;
        const CProjectFile back = ReadProjectFile(Project(), Current());
        EXPECT_TRUE(back.outMp4);
        EXPECT_EQ(back.mp4, chosen);
    }
    // Keys left out fall back to the current settings; the container still follows the name.
    Mp4Choice current = chosen;
    current.container = Mp4Choice::kMp4;
    CProjectDefaults now = Current();
    now.mp4 = current;
    // Only MP4_CRF is given. Trace: every other field comes from now.mp4, the container is
    // Matroska from a.mkv even though now says kMp4, and crf is 18.
    WriteText(Work("job.ini"), "[SRC]\nSRC_NAME000=/v/a.vob\n[DST]\nDST_NAME=a.mkv\n[MP4]\nMP4_CRF=18\n");
    const CProjectFile partial = ReadProjectFile(Project(), now);
    Mp4Choice expected = current;
    expected.container = Mp4Choice::kMatroska;
    expected.crf = 18;
    EXPECT_EQ(partial.mp4, expected);
}

TEST_F(ProjectFiles, SourcesStopAtTheFirstGapAndAt256)
{
    std::string many = "[SRC]\n";
    // 257 names, SRC_NAME000 through SRC_NAME256, one more than the cap.
    for (int n = 0; n <= 256; ++n) {
        char key[32];
        // The longest line, SRC_NAME256=/v/256.vob plus its newline, is 23 characters and fits in
        // key.
        std::snprintf(key, sizeof key, "SRC_NAME%03d=/v/%d.vob\n", n, n);
        many += key;
    }
    const struct {
        const char* name;
        std::string text;
        std::size_t count;
    } cases[] = {
        {"gap", "[SRC]\nSRC_NAME000=/a\nSRC_NAME002=/c\n", 1},
        {"empty first", "[SRC]\nSRC_NAME000=\nSRC_NAME001=/b\n", 0},
        {"no section", "[DST]\nDST_NAME=x.avi\n", 0},
        {"lower-case keys", "[src]\nsrc_name000=/a\nsrc_name001=/b\n", 2},
        {"257 names", many, 256},
    };
    // Names are read from 000 upward and stop at the first missing or empty one, or after 256.
    // Section and key names match in any case.
    for (const auto& c : cases) {
        WriteText(Work("job.ini"), c.text);
        EXPECT_EQ(ReadProjectSources(Project()).size(), c.count) << c.name;
    }
    // job.ini still holds the last case, the 257 names, so the last name read is number 255.
    EXPECT_EQ(ReadProjectSources(Project()).back(), L"/v/255.vob");
}

TEST_F(ProjectFiles, WavCompZeroLeavesTheAudioFormatAlone)
{
    // WAV_COMP=0 makes the read drop ACM_LPSTATE, and AVI_LPSTATE names a file that does not
    // exist.
    WriteText(Work("job.ini"),
              "[DST]\nDST_NAME=a.avi\n[AVI]\nWAV_COMP=0\nAVI_LPSTATE=none\n[ACM]\nACM_LPSTATE=x\n");
    const CProjectFile p = ReadProjectFile(Project(), Current());
    EXPECT_EQ(p.wavComp, 0);
    EXPECT_EQ(p.acmLpState, L"");
    CEncAVISetting avi = AviWithBlocks();
    // With no audio side file named, ApplyAvi leaves the audio format that AviWithBlocks set. With
    // no AVI_HANDLER key, the handler becomes DIB.
    p.ApplyAvi(Project(), avi);
    EXPECT_EQ(avi.GetState(), nullptr) << "a missing video side file clears the state";
    EXPECT_NE(avi.GetAudioFormat(), nullptr);
    EXPECT_EQ(avi.m_fccHandler, MakeFourCC('D', 'I', 'B', ' '));
}

TEST_F(ProjectFiles, MissingSideFilesClearWhatTheyHold)
{
    WriteText(Work("job.ini"),
              "[DST]\nDST_NAME=a.avi\n[AVI]\nAVI_LPSTATE=gone.iniVid\n[ACM]\nACM_LPSTATE=gone.iniAud\n");
    CEncAVISetting avi = AviWithBlocks();
    // Both side files are named but absent, so ApplyAvi clears the state and the audio format.
    ReadProjectFile(Project(), Current()).ApplyAvi(Project(), avi);
    EXPECT_EQ(avi.GetState(), nullptr);
    EXPECT_EQ(avi.GetAudioFormat(), nullptr);
}

TEST_F(ProjectFiles, SideFilesStayInTheProjectFolder)
{
    const struct {
        const char* project;
        const char* name;
        const char* path;
    } cases[] = {
        {"/p/job.ini", "job.iniVid", "/p/job.iniVid"},
        {"/p/job.ini", "../../etc/passwd", "/p/passwd"},
        {"/p/job.ini", "/etc/passwd", "/p/passwd"},
        {"/p/job.ini", "C:\\prj\\Video.iniVid", "/p/Video.iniVid"},
        {"/p/job.ini", "", "/p/"},
        {"job.ini", "Video.iniVid", "Video.iniVid"},
    };
    // ProjectSidePath keeps only the last component of the name, after either / or a backslash,
    // and puts it in the project's folder: ../../etc/passwd gives /p/passwd. An empty name gives
    // the folder with a trailing slash, and a project with no folder gives the name alone.
    for (const auto& c : cases)
        EXPECT_EQ(ProjectSidePath(W(c.project), W(c.name)), W(c.path)) << c.name;

    std::filesystem::create_directories(Work("prj"));
    WriteText(Work("secret"), "outside");
    // AVI_LPSTATE points one level up to a file that exists. Reduced to prj/secret, which does not
    // exist, it yields no state.
    WriteText(Work("prj/job.ini"), "[DST]\nDST_NAME=a.avi\n[AVI]\nAVI_LPSTATE=../secret\n");
    CEncAVISetting avi;
    ReadProjectFile(W(Work("prj/job.ini")), Current()).ApplyAvi(W(Work("prj/job.ini")), avi);
    EXPECT_EQ(avi.GetState(), nullptr) << "a file outside the project folder is never read";
}

TEST_F(ProjectFiles, MalformedProjectsGiveTheDefaults)
{
    std::string garbage;
    // 300000 bytes from a fixed arithmetic sequence, the top byte of each product, so the input is
    // the same on every run.
    for (int i = 0; i < 300000; ++i)
        garbage += static_cast<char>((i * 2654435761u) >> 24);
    // Random bytes, a number too long to fit any integer, two megabytes of blank lines, empty
    // sections and an empty file must all read as the defaults.
    const std::string cases[] = {
        garbage,
        "[FILTER_SECTION]\nCLIP_RIGHT=" + std::string(4 * 1024 * 1024, '9') + "\n",
        std::string(2 * 1024 * 1024, '\n'),
        "[SRC]\n[DST]\n[WMV]\n[AVI]\n[FILTER_SECTION]\n",
        "",
    };
    const CProjectDefaults now = Current();
    for (const auto& text : cases) {
        WriteText(Work("job.ini"), text);
        const CProjectFile p = ReadProjectFile(Project(), now);
        EXPECT_TRUE(p.sources.empty());
        EXPECT_FALSE(p.outAvi);
        EXPECT_EQ(p.wmv.kind, now.wmv.kind);
        // The clip bottom, 480, and the range values come from the defaults, not the file.
        EXPECT_EQ(p.clip.bottom, 480);
        EXPECT_EQ(p.rangeOn, 1);
        EXPECT_EQ(p.rangeStart, 0u);
        EXPECT_EQ(p.rangeEnd, now.rangeEnd);
        EXPECT_EQ(p.audioVolume, 100);
    }
    std::filesystem::remove(Work("job.ini"));
    EXPECT_EQ(ReadProjectFile(Project(), now).dstWidth, 720) << "a missing file reads as all defaults";
}

TEST_F(ProjectFiles, TextWhereNumbersBelongReadsAsZero)
{
    // Values are parsed from their leading digits: wide has none and reads 0, while 640px reads
    // 640. An empty value counts as missing, so the volume takes its default of 100.
    WriteText(Work("job.ini"), "[FILTER_SECTION]\nCLIP_RIGHT=wide\nDST_WIDTH=640px\nAUDIO_VOLUME=\n");
    const CProjectFile p = ReadProjectFile(Project(), Current());
    EXPECT_EQ(p.clip.right, 0);
    EXPECT_EQ(p.dstWidth, 640);
    EXPECT_EQ(p.audioVolume, 100) << "an empty value is missing";
}

TEST_F(ProjectFiles, SavingReplacesAReadOnlyProjectAndSurvivesUnwritableSideFiles)
{
    // The old project is made read-only on the next line. The save must still replace it, so STALE
    // must be gone.
    WriteText(Work("job.ini"), "[OLD]\nSTALE=1\n");
    ::chmod(Work("job.ini").c_str(), 0444);
    std::filesystem::create_directories(Work("job.iniVid")); // the side file's name is taken by a folder
    CProjectFile p;
    p.sources = {L"/v/a.vob"};
    p.dstName = L"/o/a.avi";
    p.outAvi = true;
    const CEncAVISetting avi = AviWithBlocks();
    // The side file cannot be written, yet the save still succeeds and the project keeps naming
    // it.
    ASSERT_TRUE(WriteProjectFile(Project(), p, ProjectWriter::SaveCommand, &avi));
    const std::string text = ReadText(Work("job.ini"));
    EXPECT_EQ(text.find("STALE"), std::string::npos);
    EXPECT_NE(text.find("AVI_LPSTATE=job.iniVid"), std::string::npos) << "the project still names it";

    // A project in a folder that does not exist cannot be written, and the call returns false.
    EXPECT_FALSE(WriteProjectFile(W(Work("no/such/folder/job.ini")), p, ProjectWriter::SaveCommand, &avi));
}

// A disk that fills while a project is saved: the save fails and the previous project stays whole.
TEST_F(ProjectFiles, AFullDiskLeavesThePreviousProject)
{
    // old is the project that the failing save must leave untouched.
    const std::string old = "[SRC]\nSRC_NAME000=/v/old.vob\n";
    CProjectFile p;
    // Each SRC_NAME line takes about 57 bytes, so 200 of them pass 11000 bytes, far over the
    // 4096-byte limit.
    for (int n = 0; n < 200; ++n)
        p.sources.push_back(L"/videos/a folder of source files/part " + std::to_wstring(n) + L".vob");
    p.dstName = L"/o/a.avi";
    p.outAvi = true;
    const CEncAVISetting avi = AviWithBlocks();
    for (const ProjectWriter writer : {ProjectWriter::SaveCommand, ProjectWriter::Plandeck}) {
        WriteText(Work("job.ini"), old);
        // Runs the save under a 4096-byte file size limit and gives back its exit code: 1 for a
        // save that returned true, 0 for one that failed.
        const int written = ExitCodeUnderFileSizeLimit(
            4096, [&] { return WriteProjectFile(Project(), p, writer, &avi) ? 1 : 0; });
        EXPECT_EQ(written, 0) << "the failure is reported";
        EXPECT_EQ(ReadText(Work("job.ini")), old);
        // No file whose name holds .tmp~ is left in the work folder after the failed save.
        for (const auto& entry : std::filesystem::directory_iterator(Work()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp~"), std::string::npos) << entry.path();
    }
}

} // namespace
