#include "AppProfile.h"
#include "AudioInfo.h"
#include "Info.h"
#include "IniCreate.h"
#include "ProfileBinding.h"
#include "ProgramFolder.h"
#include "TempConfig.h"
#include "TextConv.h"

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class SettingsRecords : public TempConfig
{
  protected:
    void SetUp() override
    {
        TempConfig::SetUp();
        SetApplicationProfile("ZELT", "Vistrel");
        m_cwd = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_cwd);
        TempConfig::TearDown();
    }
    static std::wstring W(const std::string& s) { return ToWide(s); }
    const std::filesystem::path& Cwd() const { return m_cwd; }

  private:
    std::filesystem::path m_cwd;
};

// Every field with its key; what a fresh record holds and what a stored value turns it into.
struct InfoField {
    const char* key;
    CRecordField<CInfo, int> field;
    int fresh;
    int stored;
};
const InfoField kInfoFields[] = {
    {"perfile", Field<&CInfo::m_nPerFile>(), 1, 5},
    {"quality", Field<&CInfo::m_nQuality>(), 100, 80},
    {"WMV", Field<&CInfo::m_wmv, &WmvChoice::kind>(), 1, 3},
    {"WMV8", Field<&CInfo::m_wmv, &WmvChoice::profile8>(), 12, 2},
    {"WMV7", Field<&CInfo::m_wmv, &WmvChoice::profile7>(), 13, 4},
    {"WMV4", Field<&CInfo::m_wmv, &WmvChoice::profile4>(), 20, 6},
    {"WMV2PASS", Field<&CInfo::m_wmv, &WmvChoice::twoPass>(), 0, 1},
    {"MP4CONTAINER", Field<&CInfo::m_mp4, &Mp4Choice::container>(), 0, 1},
    {"MP4CODEC", Field<&CInfo::m_mp4, &Mp4Choice::codec>(), 0, 1},
    {"MP4RATEMODE", Field<&CInfo::m_mp4, &Mp4Choice::rateMode>(), 0, 1},
    {"MP4CRF", Field<&CInfo::m_mp4, &Mp4Choice::crf>(), 22, 28},
    {"MP4BITRATE", Field<&CInfo::m_mp4, &Mp4Choice::bitrate>(), 2000, 6000},
    {"MP4TWOPASS", Field<&CInfo::m_mp4, &Mp4Choice::twoPass>(), 0, 1},
    {"MP4AACBITRATE", Field<&CInfo::m_mp4, &Mp4Choice::audioBitrate>(), 160, 192},
    {"fps", Field<&CInfo::m_nFps>(), 299700, 250000},
    {"InterLaced", Field<&CInfo::m_nInterLaced>(), 4, 1},
    {"VOL", Field<&CInfo::m_nVolume>(), 100, 150},
    {"uwagaki", Field<&CInfo::m_nUwagaki>(), 0, 2},
    {"SUBMODE", Field<&CInfo::m_nSubMode>(), 0, 1},
    {"SUBFORCED", Field<&CInfo::m_nSubForced>(), 0, 1},
};

TEST_F(SettingsRecords, FreshInfoHoldsTheDefaultsAndSavesThem)
{
    {
        CInfo info(TRUE);
        for (const auto& f : kInfoFields)
            EXPECT_EQ(f.field.read(info), f.fresh) << f.key;
        EXPECT_EQ(info.m_wmv.prx, L"");
        EXPECT_EQ(info.m_mp4.preset, L"fast");
        EXPECT_EQ(info.m_strHozon, W(DefaultOutputFolder())) << "an empty folder becomes the program's";
        EXPECT_EQ(std::filesystem::current_path(), Cwd()) << "the working folder is never changed";
        EXPECT_FALSE(std::filesystem::exists(DefaultOutputFolder())) << "made when first written to";
        EXPECT_TRUE(info.MakeOutputFolder());
        EXPECT_TRUE(std::filesystem::is_directory(DefaultOutputFolder()));
    }
    for (const auto& f : kInfoFields)
        EXPECT_EQ(GetProfileInt("DATA", f.key, -99), f.fresh) << f.key;
    EXPECT_EQ(GetProfileString("DATA", "hozon", "?"), DefaultOutputFolder());
    EXPECT_EQ(GetProfileString("DATA", "PRX", "?"), "");
    EXPECT_EQ(GetProfileString("DATA", "MP4PRESET", "?"), "fast");

    CInfo copy(FALSE);
    EXPECT_EQ(copy.m_nInterLaced, 4) << "the stored value replaces a copy's default";
}

TEST_F(SettingsRecords, DialogCopyDefaultsToNoDeinterlace)
{
    CInfo copy(FALSE);
    EXPECT_EQ(copy.m_nInterLaced, 0);
}

TEST_F(SettingsRecords, StoredValuesReplaceTheDefaults)
{
    const std::string out = Work("out");
    std::filesystem::create_directories(out);
    for (const auto& f : kInfoFields)
        ASSERT_TRUE(WriteProfileInt("DATA", f.key, f.stored));
    WriteProfileString("DATA", "hozon", out);
    WriteProfileString("DATA", "PRX", "/p/x.prx");
    WriteProfileString("DATA", "MP4PRESET", "slow");

    CInfo info(TRUE);
    for (const auto& f : kInfoFields)
        EXPECT_EQ(f.field.read(info), f.stored) << f.key;
    EXPECT_EQ(info.m_strHozon, W(out));
    EXPECT_EQ(info.m_wmv.prx, L"/p/x.prx");
    EXPECT_EQ(info.m_mp4.preset, L"slow");
    EXPECT_EQ(std::filesystem::current_path(), Cwd());
}

TEST_F(SettingsRecords, ValuesOfTheWrongTypeReadAsMissing)
{
    WriteProfileString("DATA", "perfile", "7");
    WriteProfileInt("DATA", "PRX", 7);
    CInfo info(TRUE);
    EXPECT_EQ(info.m_nPerFile, 1);
    EXPECT_EQ(info.m_wmv.prx, L"");
}

TEST_F(SettingsRecords, LoadFallsBackToCurrentValuesExceptVolumeAndOverwrite)
{
    CInfo info(TRUE);
    std::filesystem::remove(ApplicationProfile().FilePath());
    info.m_nPerFile = 9;
    info.m_nVolume = 55;
    info.m_nUwagaki = 2;
    info.Load();
    EXPECT_EQ(info.m_nPerFile, 9);
    EXPECT_EQ(info.m_nVolume, 100);
    EXPECT_EQ(info.m_nUwagaki, 0);
    EXPECT_EQ(GetProfileInt("DATA", "perfile", -1), 9) << "Load saves what it read";
}

TEST_F(SettingsRecords, CancelledDialogCopySavesTheDocumentsValues)
{
    CInfo document(TRUE);
    document.m_nQuality = 42;
    document.m_wmv.kind = 2;
    {
        CInfo dialog(FALSE);
        dialog = document;
        dialog.m_nQuality = 7; // edited, then cancelled: the caller never copies it back
        dialog = document;
    }
    EXPECT_EQ(GetProfileInt("DATA", "quality", -1), 42);
    EXPECT_EQ(GetProfileInt("DATA", "WMV", -1), 2);
    EXPECT_EQ(GetProfileInt("DATA", "InterLaced", -1), 4);
}

TEST_F(SettingsRecords, ValidateDirSettlesTheOutputFolder)
{
    const std::string out = Work("out");
    std::filesystem::create_directories(out);
    CInfo info(TRUE);
    const struct {
        std::string typed;
        std::string kept;
        BOOL valid;
    } cases[] = {
        {out + "///", out, TRUE},
        {out, out, TRUE},
        {"/", "/", TRUE},
        {Work("missing"), DefaultOutputFolder(), FALSE},
        {Work("missing") + "/", DefaultOutputFolder(), FALSE},
        {DefaultOutputFolder() + "/", DefaultOutputFolder(), TRUE},
    };
    for (const auto& c : cases) {
        info.m_strHozon = W(c.typed);
        EXPECT_EQ(info.ValidateDir(), c.valid) << c.typed;
        EXPECT_EQ(info.m_strHozon, W(c.kept)) << c.typed;
        EXPECT_EQ(std::filesystem::current_path(), Cwd()) << c.typed;
        EXPECT_EQ(GetProfileString("DATA", "hozon", "?"), c.kept) << "saved: " << c.typed;
    }
}

TEST_F(SettingsRecords, MissingStoredFolderIsReplacedAtStart)
{
    std::filesystem::create_directories(Work("kept"));
    const struct {
        std::string stored;
        std::string loaded;
    } cases[] = {{Work("gone"), DefaultOutputFolder()}, {Work("kept"), Work("kept")}};
    for (const auto& c : cases) {
        WriteProfileString("DATA", "hozon", c.stored);
        CInfo info(TRUE);
        EXPECT_EQ(info.m_strHozon, W(c.loaded)) << c.stored;
        EXPECT_FALSE(std::filesystem::exists(DefaultOutputFolder())) << c.stored;
    }
}

TEST_F(SettingsRecords, AudioInfoLoadsAndSavesEveryKey)
{
    const struct {
        const char* key;
        int CAudioInfo::*field;
        int fresh;
    } fields[] = {
        {"EncType", &CAudioInfo::m_nEncType, 1},
        {"cbr_bps", &CAudioInfo::m_nCbrBps, 160},
        {"vbr", &CAudioInfo::m_nVbr, 0},
        {"Qual", &CAudioInfo::m_nQual, 0},
        {"vbr_bps", &CAudioInfo::m_nVbrBps, 160},
        {"wma7", &CAudioInfo::m_nWma7, 24},
        {"wma4", &CAudioInfo::m_nWma4, 11},
        {"wma2Pass", &CAudioInfo::m_nWma2Pass, 0},
        {"wmaSelect", &CAudioInfo::m_nWmaSelect, 1},
        {"VOL", &CAudioInfo::m_nVolume, 100},
    };
    {
        CAudioInfo fresh;
        for (const auto& f : fields)
            EXPECT_EQ(fresh.*f.field, f.fresh) << f.key;
        EXPECT_EQ(fresh.m_strWmaPRX, L"");
        for (const auto& f : fields)
            fresh.*f.field = f.fresh + 3;
        fresh.m_strWmaPRX = L"/p/a.prx";
    }
    for (const auto& f : fields)
        EXPECT_EQ(GetProfileInt("DATA", f.key, -1), f.fresh + 3) << f.key;
    CAudioInfo again;
    for (const auto& f : fields)
        EXPECT_EQ(again.*f.field, f.fresh + 3) << f.key;
    EXPECT_EQ(again.m_strWmaPRX, L"/p/a.prx");
}

TEST_F(SettingsRecords, IniCreateStartsOverAndReadsThroughItsRoom)
{
    const std::wstring path = W(Work("p.ini"));
    WriteText(Work("p.ini"), "[OLD]\nkey=1\n");
    ::chmod(Work("p.ini").c_str(), 0444);

    CIniCreate ini;
    ASSERT_TRUE(ini.Create(path));
    ASSERT_TRUE(ini.WriteInt(L"S", L"n", -1294967296));
    ASSERT_TRUE(ini.WriteString(L"S", L"text", std::wstring(600, L'あ')));
    EXPECT_FALSE(ini.WriteString(L"S", L"two\nlines", L"x"));
    EXPECT_EQ(ReadText(Work("p.ini")), "[OLD]\nkey=1\n") << "nothing reaches the disk before the commit";
    ASSERT_TRUE(ini.Commit()) << "a read-only file is replaced too";
    EXPECT_EQ(ReadText(Work("p.ini")).substr(0, 18), "[S]\nn=-1294967296\n");

    CIniCreate reader;
    reader.Open(path);
    EXPECT_EQ(reader.GetInt(L"s", L"N", 0), -1294967296);
    EXPECT_EQ(reader.GetString(L"S", L"text", L""), std::wstring(519, L'あ'));
    EXPECT_EQ(reader.GetString(L"S", L"none", L"def"), L"def");
    EXPECT_EQ(reader.GetInt(L"S", L"text", 5), 0) << "present but not a number";
}

// Records held by two processes, as the desktop program and a batch job hold theirs: each save
// writes only what its record changed, so neither puts an old value back over the other's.
TEST_F(SettingsRecords, SavesKeepWhatAnotherProcessWroteMeanwhile)
{
    CInfo info(FALSE);
    CAudioInfo audio;
    audio.Save();
    const pid_t other = ::fork();
    if (other == 0) {
        {
            CInfo theirs(FALSE);
            theirs.m_nQuality = 55;
            CAudioInfo theirAudio;
            theirAudio.m_nWma7 = 9;
        }
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_EQ(GetProfileInt("DATA", "quality", 0), 55);

    info.m_nPerFile = 7;
    info.Save();
    audio.m_nWma4 = 3;
    audio.Save();
    EXPECT_EQ(GetProfileInt("DATA", "quality", 0), 55);
    EXPECT_EQ(GetProfileInt("DATA", "perfile", 0), 7);
    EXPECT_EQ(GetProfileInt("DATA", "wma7", 0), 9);
    EXPECT_EQ(GetProfileInt("DATA", "wma4", 0), 3);

    CInfo copy(FALSE);
    copy = info;
    copy.m_nFps = 250000;
    copy.Save();
    EXPECT_EQ(GetProfileInt("DATA", "quality", 0), 55) << "a copy writes only what it changed";
    EXPECT_EQ(GetProfileInt("DATA", "fps", 0), 250000);
}

} // namespace
