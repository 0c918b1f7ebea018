#include "ProfileStore.h"
#include "ProgramFolder.h"
#include "RegPos.h"
#include "TempConfig.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ProgramFolders = TempConfig;

TEST_F(ProgramFolders, ProgramFolderIsTheExecutablesFolder)
{
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(
        std::filesystem::equivalent(folder, std::filesystem::read_symlink("/proc/self/exe").parent_path()));
    EXPECT_NE(folder.back(), '/');
}

TEST_F(ProgramFolders, SettingsGoBesideTheProgramWhenWritable)
{
    const std::string writable = Work();
    const std::string trimmed = writable.substr(0, writable.size() - 1);
    EXPECT_EQ(SettingFolder(trimmed), trimmed);

    for (const std::string& unusable : {std::string(), Work("missing"), Work("file")}) {
        WriteText(Work("file"), "x");
        EXPECT_EQ(SettingFolder(unusable), ConfigHome() + "/vistrel") << unusable;
        EXPECT_TRUE(std::filesystem::is_directory(ConfigHome() + "/vistrel"));
    }
}

TEST_F(ProgramFolders, OutputGoesToTheUsersVideosFolder)
{
    const struct {
        const char* environment; // XDG_VIDEOS_DIR, null: unset
        const char* userDirs;    // user-dirs.dirs, null: no file
        std::string expected;    // below HOME when relative
    } cases[] = {
        {nullptr, nullptr, "Videos/Vistrel"},
        {nullptr, "# written by xdg-user-dirs-update\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "Filme/Vistrel"},
        {nullptr, "XDG_VIDEOS_DIR=\"/srv/clips\"\n", "/srv/clips/Vistrel"},
        {nullptr, "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "Videos/Vistrel"},
        {"/mnt/videos", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n", "/mnt/videos/Vistrel"},
    };
    const char* suite = std::getenv("XDG_VIDEOS_DIR");
    const std::string kept = suite ? suite : "";
    for (const auto& c : cases) {
        std::filesystem::remove(ConfigHome() + "/user-dirs.dirs");
        if (c.userDirs)
            WriteText(ConfigHome() + "/user-dirs.dirs", c.userDirs);
        if (c.environment)
            ::setenv("XDG_VIDEOS_DIR", c.environment, 1);
        else
            ::unsetenv("XDG_VIDEOS_DIR");
        const std::string expected = c.expected[0] == '/' ? c.expected : Home() + "/" + c.expected;
        EXPECT_EQ(DefaultOutputFolder(), expected) << (c.userDirs ? c.userDirs : "no user-dirs.dirs");
        EXPECT_FALSE(std::filesystem::exists(expected)) << "made only when written to";
    }
    if (suite)
        ::setenv("XDG_VIDEOS_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_VIDEOS_DIR");
}

TEST_F(ProgramFolders, RegistryPositionFromSettingIni)
{
    const std::string ini = Work("Setting.ini");
    const struct {
        const char* name;
        const char* text; // null: no file
        const char* expected;
    } cases[] = {
        {"no file", nullptr, "ZELT"},
        {"no section", "[OTHER]\nRegPos=X\n", "ZELT"},
        {"no key", "[SAVE]\nOther=X\n", "ZELT"},
        {"set", "[save]\nregpos=My Maker\n", "My Maker"},
        {"garbage", "\x01\x02[[[\xff\n=\n", "ZELT"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(ini);
        if (c.text)
            WriteText(ini, c.text);
        EXPECT_EQ(ReadRegPos(ini), c.expected) << c.name;
    }

    WriteText(ini, "[SAVE]\nRegPos=Old\n[Extra]\nkey=1\n");
    ::chmod(ini.c_str(), 0444);
    ASSERT_TRUE(WriteRegPos("New", ini));
    EXPECT_EQ(ReadText(ini), "[SAVE]\nRegPos=New\n") << "the old file is replaced, read-only or not";
    std::filesystem::remove(ini);
    EXPECT_EQ(ReadRegPos(ini), "ZELT") << "deleting the file brings back the default position";
}

TEST_F(ProgramFolders, SettingIniLivesInTheSettingFolder)
{
    EXPECT_EQ(SettingIniPath(), SettingFolder() + "/Setting.ini");
}

} // namespace
