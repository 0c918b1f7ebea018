// Plandeck's project writing: names, sections, the shared side files, and what Vistrel's reader makes
// of the projects.
#include "EncAVISetting.h"
#include "Info.h"
#include "IniCreate.h"
#include "PlandeckProjects.h"
#include "ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The section headers of an INI file, in order.
QStringList Sections(const QString& path)
{
    QStringList sections;
    for (const QString& line : ReadText(path).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1Char('[')))
            sections << line.trimmed();
    return sections;
}

// The text of one section, header excluded.
QString SectionText(const QString& path, const QString& header)
{
    const QString text = ReadText(path);
    const qsizetype start = text.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype body = start + header.size();
    const qsizetype next = text.indexOf(QLatin1Char('['), body);
    return text.mid(body, next < 0 ? -1 : next - body);
}

class PlandeckProjects : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        wmv.m_wmv.kind = 3;
        wmv.m_wmv.profile4 = 5;
        wmv.m_wmv.profile7 = 9;
        wmv.m_wmv.profile8 = 11;
        wmv.m_wmv.prx = L"/prx/my profile.prx";
        wmv.m_wmv.twoPass = 1;
        avi.m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
        avi.m_nDataRate = 900;
        avi.m_nKeyFrame = 25;
        avi.m_nQuality = 70;
        const BYTE state[] = {9, 8, 7, 6, 5};
        avi.SetState(state, sizeof state);
        WAVEFORMATEX format{};
        format.wFormatTag = 0x55;
        format.nChannels = 2;
        format.nSamplesPerSec = 48000;
        format.cbSize = 0;
        avi.SetAudioFormat(&format);
        run.sources = {"/media/dvd/a.vob", "/media/dvd/b.vob", "/media/other/c.mpg"};
        run.encodeFolder = dir.filePath("enc");
        run.projectFolder = dir.filePath("prj");
        QDir().mkpath(run.projectFolder);
    }
    QString Prj(const char* name) const { return run.projectFolder + "/" + name; }

    QTemporaryDir dir;
    CInfo wmv{FALSE};
    CEncAVISetting avi;
    CPlandeckRun run;
};

TEST_F(PlandeckProjects, ThreeWmvSourcesGiveNumberedProjectsWithEqualWmvSections)
{
    run.extension = ".wmv";
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 3);
    const QStringList names{"0000_a", "0001_b", "0002_c"};
    const QString firstWmv = SectionText(Prj("0000_a.ini"), "[WMV]");
    EXPECT_FALSE(firstWmv.isEmpty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString project = Prj(qPrintable(names[i] + ".ini"));
        ASSERT_TRUE(QFile::exists(project));
        EXPECT_EQ(Sections(project), (QStringList{"[SRC]", "[DST]", "[WMV]"}));
        EXPECT_EQ(SectionText(project, "[WMV]"), firstWmv);
        CIniCreate ini;
        ini.Open(project.toStdWString());
        EXPECT_EQ(QString::fromStdWString(ini.GetString(L"DST", L"DST_NAME", L"")),
                  run.encodeFolder + "/" + names[i] + ".wmv");
        EXPECT_EQ(QString::fromStdWString(ini.GetString(L"SRC", L"SRC_NAME000", L"")), run.sources[i]);
        EXPECT_EQ(ini.GetString(L"SRC", L"SRC_NAME001", L"none"), L"none");
        EXPECT_EQ(ini.GetInt(L"WMV", L"WMV_VER", -1), 3);
        EXPECT_EQ(ini.GetString(L"WMV", L"WMVPRX", L""), L"/prx/my profile.prx");
        EXPECT_EQ(ini.GetInt(L"WMV", L"WMV2PASS", -1), 1);
    }
    EXPECT_FALSE(QFile::exists(Prj("Video.iniVid")));
    EXPECT_FALSE(QFile::exists(Prj("Audio.iniVid")));
}

TEST_F(PlandeckProjects, AviProjectsNameTheSharedSideFilesThatHoldTheSettingsBlocks)
{
    run.extension = ".avi";
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 3);
    for (const char* name : {"0000_a.ini", "0001_b.ini", "0002_c.ini"}) {
        SCOPED_TRACE(name);
        const QString project = Prj(name);
        EXPECT_EQ(Sections(project), (QStringList{"[SRC]", "[DST]", "[WMV]", "[AVI]", "[ACM]"}));
        EXPECT_FALSE(ReadText(project).contains("WAV_COMP"));
        EXPECT_FALSE(ReadText(project).contains("FILTER_SECTION"));
        // Vistrel's reader: AVI output with the settings and both blocks, defaults for the rest.
        const CProjectFile read = ReadProjectFile(project.toStdWString(), CProjectDefaults{});
        EXPECT_TRUE(read.outAvi);
        EXPECT_EQ(read.aviHandler, MakeFourCC('M', 'J', 'P', 'G'));
        EXPECT_EQ(read.aviDataRate, 900);
        EXPECT_EQ(read.aviKeyFrame, 25);
        EXPECT_EQ(read.aviQuality, 70);
        EXPECT_EQ(read.aviLpState, L"Video.iniVid");
        EXPECT_EQ(read.acmLpState, L"Audio.iniVid");
        EXPECT_EQ(read.wavComp, 1);
        EXPECT_EQ(read.audioVolume, 100);
        EXPECT_EQ(read.rangeOn, 1);
        CEncAVISetting loaded;
        read.ApplyAvi(project.toStdWString(), loaded);
        ASSERT_EQ(loaded.GetStateSize(), 5);
        EXPECT_EQ(loaded.GetState()[0], 9);
        ASSERT_NE(loaded.GetAudioFormat(), nullptr);
        EXPECT_EQ(loaded.GetAudioFormat()->wFormatTag, 0x55);
    }
    EXPECT_EQ(QFile(Prj("Video.iniVid")).size(), 5);
    EXPECT_EQ(QFile(Prj("Audio.iniVid")).size(), 18);
}

TEST_F(PlandeckProjects, SameFileNamesInDifferentFoldersStayApartAndEmptyListWritesNothing)
{
    run.extension = ".avi";
    run.sources = {"/d1/VTS_01_1.VOB", "/d2/VTS_01_1.VOB"};
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 2);
    EXPECT_TRUE(QFile::exists(Prj("0000_VTS_01_1.ini")));
    EXPECT_TRUE(QFile::exists(Prj("0001_VTS_01_1.ini")));

    QTemporaryDir empty;
    run.projectFolder = empty.path();
    run.sources.clear();
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 0);
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files).isEmpty()) << "no project and no side files";
}

// One project per title: a title's first part lists every part that follows it, a following part added
// beside it makes no project of its own, and every other source stands for itself alone (a numbered
// episode does not bring the next one).
TEST_F(PlandeckProjects, OneProjectPerTitleWithEveryPartOnce)
{
    // Parts 1 to 3 of one title; part 5 stands apart after a gap, and a stem ending in 0 or 9 ends a series.
    const QString dvd = dir.filePath("dvd");
    QDir().mkpath(dvd);
    for (const char* name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_5.VOB", "VTS_02_0.VOB",
                             "VTS_02_1.VOB", "VTS_03_9.VOB", "VTS_03_10.VOB", "vts_04_1.vob", "vts_04_2.vob",
                             "VTS_05_2.VOB", "VTS_05_3.VOB", "ep1.mpg", "ep2.mpg"}) {
        QFile part(dvd + "/" + name);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* source;
        QStringList listed; // empty: no project
    };
    const Case cases[] = {
        {"VTS_01_3.VOB", {}},
        {"VTS_01_1.VOB", {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB"}},
        {"VTS_01_2.VOB", {}},
        {"VTS_01_5.VOB", {"VTS_01_5.VOB"}},
        {"VTS_02_0.VOB", {"VTS_02_0.VOB"}},
        {"VTS_03_9.VOB", {"VTS_03_9.VOB"}},
        {"vts_04_1.vob", {"vts_04_1.vob", "vts_04_2.vob"}},
        {"VTS_05_2.VOB", {"VTS_05_2.VOB"}},
        {"VTS_05_3.VOB", {"VTS_05_3.VOB"}},
        {"ep1.mpg", {"ep1.mpg"}},
        {"ep2.mpg", {"ep2.mpg"}},
        {"missing_1.VOB", {"missing_1.VOB"}},
    };
    run.extension = ".wmv";
    run.sources.clear();
    int projects = 0;
    for (const Case& c : cases) {
        run.sources << dvd + "/" + c.source;
        projects += c.listed.isEmpty() ? 0 : 1;
    }
    ASSERT_EQ(WritePlandeckProjects(run, wmv, avi), projects);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].source);
        const QString path = PlandeckProjectPath(run, i);
        ASSERT_EQ(QFile::exists(path), !cases[i].listed.isEmpty());
        if (cases[i].listed.isEmpty())
            continue;
        const CProjectFile read = ReadProjectFile(path.toStdWString(), CProjectDefaults{});
        QStringList listed;
        for (const std::wstring& source : read.sources)
            listed << QString::fromStdWString(source);
        QStringList expected;
        for (const QString& name : cases[i].listed)
            expected << dvd + "/" + name;
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(PlandeckProjects, SeparatorIsAlwaysInsertedAndUnwritableFoldersAreSkipped)
{
    run.extension = ".wmv";
    run.sources = {"/x/title.part.vob"};
    run.projectFolder += "/";
    EXPECT_EQ(PlandeckProjectPath(run, 0), dir.filePath("prj") + "//0000_title.part.ini");
    EXPECT_EQ(PlandeckOutputPath(run, 0), run.encodeFolder + "/0000_title.part.wmv");
    const CPlandeckRun atHome{run.sources, QDir::homePath(), QDir::homePath(), ".wmv"};
    EXPECT_EQ(PlandeckProjectPath(atHome, 0), QDir::homePath() + "/0000_title.part.ini")
        << "the default folder";
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 1);
    EXPECT_TRUE(QFile::exists(Prj("0000_title.part.ini")));

    run.projectFolder = dir.filePath("missing/folder");
    run.extension = ".avi";
    EXPECT_EQ(WritePlandeckProjects(run, wmv, avi), 0);
    EXPECT_FALSE(QDir(run.projectFolder).exists());
}

} // namespace
