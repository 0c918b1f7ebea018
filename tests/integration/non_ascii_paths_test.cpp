// Sources, output folders and picture names outside ASCII, in every locale the machine has: the
// controller opens and plays such a file into such a folder, and vistrel-cli converts a project
// that lists it. Paths here are built from UTF-8 bytes: a std::filesystem::path made of wide text
// converts through the C++ locale, which knows only ASCII.
#include "EngineHarness.h"

#include "TextConv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace
{

const char* const kNames[] = {"テスト 動画 ファイル.vob", "café.vob"};

// The locales to run under: C and C.UTF-8 always, Japanese where it is installed.
std::vector<std::string> Locales()
{
    std::vector<std::string> locales = {"C", "C.UTF-8"};
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "ja_JP.UTF-8"))
        locales.push_back("ja_JP.UTF-8");
    std::setlocale(LC_ALL, saved.c_str());
    return locales;
}

class ScopedLocale
{
  public:
    explicit ScopedLocale(const std::string& name) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        std::setlocale(LC_ALL, name.c_str());
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    std::string m_saved;
};

// A copy of the 352x240, 75-picture fixture under the given name in a folder of its own.
fs::path CopySource(const fs::path& folder, const std::string& name)
{
    fs::create_directories(folder);
    fs::copy_file(Fixture("noaudio.mpg"), folder / name);
    return folder / name;
}

std::string Stem(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

TEST(NonAsciiPaths, TheControllerOpensAndPlaysIntoANonAsciiFolder)
{
    for (const std::string& locale : Locales()) {
        for (const std::string name : kNames) {
            SCOPED_TRACE(locale + " " + name);
            ScopedLocale scoped(locale);
            EngineHarness h;
            const fs::path source = CopySource(h.temp / "ソース", name);
            const fs::path out = h.temp / "出力 フォルダ";
            fs::create_directories(out);
            h.doc->m_info.m_strHozon = ToWide(out.string());
            ASSERT_EQ(h.view->OpenSource(ToWide(source.string())), 0);
            EXPECT_EQ(h.view->Decoder().GetFileName(0), ToWide(source.string()));
            h.doc->m_bOutJPG = TRUE;
            h.doc->m_bOutPNG = TRUE;
            h.doc->m_info.m_nPerFile = 25;
            h.Play();
            EXPECT_TRUE(h.host.errorBoxes.empty());
            EXPECT_EQ(h.view->FrameCount(), 75);
            for (const char* picture : {" 0000025.jpg", " 0000075.jpg", " 0000050.png"}) {
                const fs::path file = out / (Stem(name) + picture);
                EXPECT_EQ(RunCapture("ffprobe -v error -show_entries stream=width -of csv=p=0 '" +
                                     file.string() + "'"),
                          "352\n")
                    << file.string();
            }
        }
    }
}

// Runs vistrel-cli under a locale; returns its exit status, stderr into err.
int RunCli(const TempFolder& temp, const std::string& locale, const std::string& args, std::string& err)
{
    const fs::path errFile = temp / "stderr.txt";
    const std::string command =
        "LANG=" + locale + " LC_ALL=" + locale + " XDG_CONFIG_HOME='" + (temp / "config").string() +
        "' XDG_STATE_HOME='" + (temp / "state").string() + "' XDG_VIDEOS_DIR='" + (temp / "videos").string() +
        "' '" VISTREL_CLI "' --no-log-program " + args + " 2>'" + errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NonAsciiPaths, VistrelCliConvertsAProjectListingTheFile)
{
    for (const std::string& locale : Locales()) {
        for (const std::string name : kNames) {
            SCOPED_TRACE(locale + " " + name);
            TempFolder temp;
            const fs::path source = CopySource(temp / "ソース", name);
            const fs::path project = temp / "プロジェクト.ini";
            std::ofstream(project) << "[SRC]\nSRC_NAME000=" << source.string()
                                   << "\n[DST]\nDST_NAME=" << (temp / "変換.avi").string()
                                   << "\n[AVI]\nAVI_HANDLER=" << MakeFourCC('M', 'J', 'P', 'G')
                                   << "\nAVI_QUALITY=70\nWAV_COMP=0\n";
            const fs::path out = temp / "出力 フォルダ";
            std::string err;
            ASSERT_EQ(
                RunCli(temp, locale,
                       "--images jpg --interval 25 --out '" + out.string() + "' '" + project.string() + "'",
                       err),
                0)
                << err;
            const fs::path avi = out / ("Enc0001_" + Stem(name) + ".avi");
            EXPECT_EQ(StreamCount(avi.string(), "v"), 1) << err;
            EXPECT_NEAR(StreamDuration(avi.string(), "v"), 3.0, 0.1);
            EXPECT_TRUE(fs::exists(out / (Stem(name) + " 0000075.jpg")));
        }
    }
}

} // namespace
