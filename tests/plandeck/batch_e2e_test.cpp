// Plandeck's projects run by Vistrel: the wizard writes them (stand-in dialogs, a real codec state
// block, an audio format from the codec manager), then `vistrel --batch` runs them in another process,
// and the batch dialog runs them through the view as the Bat Encode command does.
#include "AppProfile.h"
#include "BatDlg.h"
#include "BatchTarget.h"
#include "CommandRecorder.h"
#include "DragListBoxEx.h"
#include "EngineHarness.h"
#include "PlandeckFakes.h"
#include "RecordingPower.h"
#include "VfwCompressorTable.h"
#include "WizardArt.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// ffprobe: one field of the first stream of a type ("v", "a"), e.g. codec_name or width.
std::string StreamField(const fs::path& file, const std::string& type, const std::string& field)
{
    std::string value =
        RunCapture("ffprobe -v error -select_streams " + type + ":0 -show_entries stream=" + field +
                   " -of csv=p=0 '" + file.string() + "'");
    while (!value.empty() && (value.back() == '\n' || value.back() == ','))
        value.pop_back();
    return value;
}

// MJPG with its default configuration, as the codec dialog hands it back.
std::vector<BYTE> MjpgState()
{
    const VfwCodecEntry* mjpg = VfwFindCodec(MakeFourCC('M', 'J', 'P', 'G'));
    std::vector<BYTE> state(kStateBytes);
    if (!mjpg)
        return {};
    int choices[kMaxFields] = {};
    for (std::size_t i = 0; i < mjpg->fields.size() && i < kMaxFields; ++i)
        choices[i] = mjpg->fields[i].defaultChoice;
    VfwWriteState(*mjpg, choices, state.data());
    return state;
}

class PlandeckBatch : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        prj = h.temp / "prj";
        fs::create_directories(prj);
        fs::create_directories(h.temp / "enc"); // the wizard takes only a folder that exists
        dialogs.state = MjpgState();
        dialogs.wmv8 = 7; // 176x144, 56K
        // The harness's host answers the audio format chooser: MPEG layer 2, 48 kHz stereo.
        h.host.audioFormatTag = 0x50;
    }

    // Plandeck with the given sources and kind; returns the project files it wrote, in name order.
    std::vector<fs::path> RunWizard(const QStringList& sources, int kind)
    {
        CSheet sheet(dialogs, chooser, WizardWatermark(), WizardHeader());
        sheet.show();
        FillUpToPage5(sheet, chooser, sources, QString::fromStdString((h.temp / "enc").string()), kind,
                      QString::fromStdString(prj.string()));
        sheet.next();
        EXPECT_TRUE(qobject_cast<C5EndDlg*>(sheet.currentPage())->Written());
        std::vector<fs::path> projects;
        for (const QString& name :
             QDir(QString::fromStdString(prj.string())).entryList({"*.ini"}, QDir::Files, QDir::Name))
            projects.push_back(prj / name.toStdString());
        return projects;
    }

    // `vistrel --batch` over the projects with its own settings store; returns the exit status.
    int RunVistrel(const std::vector<fs::path>& projects, const fs::path& out)
    {
        QProcess vistrel;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((h.temp / "cli-config").string()));
        env.insert("XDG_VIDEOS_DIR", QString::fromStdString((h.temp / "cli-videos").string()));
        env.insert("XDG_STATE_HOME", QString::fromStdString((h.temp / "cli-state").string()));
        vistrel.setProcessEnvironment(env);
        QStringList args{"--batch", "--no-log-program", "--out", QString::fromStdString(out.string())};
        for (const fs::path& project : projects)
            args << QString::fromStdString(project.string());
        vistrel.start(VISTREL_PROGRAM, args);
        vistrel.waitForFinished(300000);
        err = vistrel.readAllStandardError().toStdString();
        return vistrel.exitStatus() == QProcess::NormalExit ? vistrel.exitCode() : -1;
    }

    EngineHarness h;
    fs::path prj;
    FakeEncoderUi dialogs;
    FakeChooser chooser;
    std::string err;
};

TEST_F(PlandeckBatch, CommandLineRunsTheAviWmvAndMp4ProjectsWithTheWizardsSettings)
{
    ASSERT_FALSE(dialogs.state.empty()) << "no MJPG compressor";
    dialogs.mp4.container = Mp4Choice::kMatroska;
    dialogs.mp4.codec = Mp4Choice::kHevc;
    dialogs.mp4.preset = L"ultrafast";
    const QStringList sources{QString::fromStdString(Fixture("noaudio.mpg")),
                              QString::fromStdString(Fixture("lpcm.mpg"))};
    struct Case {
        int kind;
        const char* extension;
        const char* videoCodec;
        const char* audioCodec;
    };
    for (const Case c :
         {Case{CSheet::kOutAvi, ".avi", "mjpeg", "mp2"}, Case{CSheet::kOutWmv, ".wmv", "wmv2", "wmav2"},
          Case{CSheet::kOutMp4, ".mkv", "hevc", "aac"}}) {
        SCOPED_TRACE(c.extension);
        fs::remove_all(prj);
        fs::create_directories(prj);
        const std::vector<fs::path> projects = RunWizard(sources, c.kind);
        ASSERT_EQ(projects.size(), 2u);
        EXPECT_EQ(projects[0].filename(), "0000_noaudio.ini");
        EXPECT_EQ(projects[1].filename(), "0001_lpcm.ini");
        EXPECT_EQ(fs::exists(prj / "Video.iniVid"), c.kind == CSheet::kOutAvi);
        EXPECT_EQ(fs::exists(prj / "Audio.iniVid"), c.kind == CSheet::kOutAvi);

        const fs::path out = h.temp / (std::string("out") + c.extension);
        ASSERT_EQ(RunVistrel(projects, out), 0) << err;
        const fs::path silent = out / (std::string("Enc0001_noaudio") + c.extension);
        const fs::path sound = out / (std::string("Enc0002_lpcm") + c.extension);
        ASSERT_TRUE(fs::exists(silent)) << err;
        ASSERT_TRUE(fs::exists(sound)) << err;
        EXPECT_EQ(StreamField(silent, "v", "codec_name"), c.videoCodec);
        EXPECT_EQ(StreamField(sound, "v", "codec_name"), c.videoCodec);
        EXPECT_EQ(StreamField(sound, "a", "codec_name"), c.audioCodec);
        EXPECT_GT(StreamDuration(sound, "v"), 3.5) << "the whole source: Plandeck writes no range";
        if (c.kind == CSheet::kOutWmv)
            EXPECT_EQ(StreamField(sound, "v", "width"), "176") << "profile 7 of version 8 from the dialog";
        else
            EXPECT_EQ(StreamField(sound, "v", "width"), "352") << "the source's size";
    }
}

// The first part of a title brings the whole title once, whether the following parts are added too
// or not.
TEST_F(PlandeckBatch, TheFirstPartOfASplitVobSeriesConvertsTheWholeTitleOnce)
{
    // The fixture's title is 6 s long in three parts of about 2 s.
    const QString first = QString::fromStdString(Fixture("dvd/VTS_01_1.VOB"));
    const QString second = QString::fromStdString(Fixture("dvd/VTS_01_2.VOB"));
    const QString third = QString::fromStdString(Fixture("dvd/VTS_01_3.VOB"));
    const QStringList lists[] = {{first}, {first, second, third}, {third, first, second}};
    int run = 0;
    for (const QStringList& sources : lists) {
        SCOPED_TRACE(sources.join(u' ').toStdString());
        fs::remove_all(prj);
        fs::create_directories(prj);
        const std::vector<fs::path> projects = RunWizard(sources, CSheet::kOutWmv);
        ASSERT_EQ(projects.size(), 1u);
        const fs::path out = h.temp / ("out-series" + std::to_string(run++));
        ASSERT_EQ(RunVistrel(projects, out), 0) << err;
        EXPECT_EQ(FilesIn(out), std::vector<std::string>{"Enc0001_VTS_01_1.wmv"});
        const fs::path wmv = out / "Enc0001_VTS_01_1.wmv";
        ASSERT_TRUE(fs::exists(wmv)) << err;
        const double seconds = StreamDuration(wmv, "v");
        EXPECT_GT(seconds, 5.0) << "every part, not the first alone";
        EXPECT_LT(seconds, 7.0) << "every part once";
    }
}

// The batch dialog over the view: the start and stop handlers of the Bat Encode command.
class DialogOverView : public PlandeckBatch
{
  protected:
    void SetUp() override
    {
        PlandeckBatch::SetUp();
        h.view->SetFirstBatchNumber(1);
    }
    void Run(CBatDlg& dialog, const std::vector<fs::path>& projects)
    {
        for (const fs::path& project : projects)
            dialog.List()->AddString(QString::fromStdString(project.string()));
        dialog.StartButton()->click();
    }

    CBatchFunctions target{[this](const std::wstring& path, int) {
                               h.view->OnBatStart(path);
                               return h.view->LastBatchEnd(path);
                           },
                           [this] { h.view->OnBatStop(); }};
    CRecordingPower power;
};

TEST_F(DialogOverView, BatchNumberCountsOverFailedProjectsAndTheEndActionFollows)
{
    const std::vector<fs::path> projects = RunWizard({QString::fromStdString(Fixture("noaudio.mpg")),
                                                      QString::fromStdString((h.temp / "gone.mpg").string()),
                                                      QString::fromStdString(Fixture("lpcm.mpg"))},
                                                     CSheet::kOutAvi);
    ASSERT_EQ(projects.size(), 3u);
    CBatDlg dialog(nullptr, target, power, chooser);
    dialog.show();
    dialog.EndChoice()->setCurrentIndex(2);
    const CCommandRecorder onDone(h.temp.Path(), "on-done.sh");
    dialog.OnDoneEdit()->setText(QString::fromStdString(onDone.Path()));
    // A file that is no project, dropped from the file manager between the first two.
    const fs::path notes = h.temp / "notes.txt";
    std::ofstream(notes) << "not a project\n";
    dialog.List()->AddString(QString::fromStdString(projects[0].string()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(notes.string()))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(dialog).event(&drop);
    Run(dialog, {projects[1], projects[2]});
    EXPECT_EQ(h.OutputFiles(), (std::vector<std::string>{"Enc0001_noaudio.avi", "Enc0004_lpcm.avi"}));
    std::vector<std::wstring> blocks;
    for (const std::wstring& line : h.host.logLines)
        if (line.rfind(L"Bat No.", 0) == 0)
            blocks.push_back(line);
    EXPECT_EQ(blocks, (std::vector<std::wstring>{L"Bat No.0002 ", L"Bat No.0003 "}));
    EXPECT_EQ(dialog.List()->GetCount(), 0);
    EXPECT_EQ(power.requests, (std::vector<PowerAction>{PowerAction::Suspend}));
    // The command after each project learns what the view did: the files it wrote, or its failure.
    const std::vector<RecordedCall> calls = onDone.Calls();
    ASSERT_EQ(calls.size(), 4u);
    const struct {
        fs::path project;
        std::vector<std::string> outputs; // empty: failed
    } ends[] = {{projects[0], {(h.out / "Enc0001_noaudio.avi").string()}},
                {notes, {}},
                {projects[1], {}},
                {projects[2], {(h.out / "Enc0004_lpcm.avi").string()}}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        const bool done = !ends[i].outputs.empty();
        EXPECT_EQ(calls[i].env.at("VISTREL_PROJECT"), ends[i].project.string());
        EXPECT_EQ(calls[i].env.at("VISTREL_STATUS"), done ? "done" : "failed");
        EXPECT_EQ(calls[i].env.at("VISTREL_ERROR") == "0", done);
        EXPECT_EQ(ListedOutputs(calls[i]), ends[i].outputs);
    }
}

TEST_F(DialogOverView, StopDuringAProjectEndsTheBatchAfterItWhateverTheAnswer)
{
    const std::vector<fs::path> projects = RunWizard(
        {QString::fromStdString(Fixture("lpcm.mpg")), QString::fromStdString(Fixture("noaudio.mpg"))},
        CSheet::kOutAvi);
    ASSERT_EQ(projects.size(), 2u);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Yes" : "No");
        for (const std::string& name : h.OutputFiles())
            fs::remove(h.out / name);
        h.view->SetFirstBatchNumber(1);
        h.host.questions.clear();
        h.host.answerYes = confirm;
        CBatDlg dialog(nullptr, target, power, chooser);
        dialog.show();
        dialog.EndChoice()->setCurrentIndex(1);
        int pumps = 0;
        h.host.onPump = [&] {
            if (++pumps == 10)
                dialog.StopButton()->click();
        };
        Run(dialog, projects);
        h.host.onPump = nullptr;
        ASSERT_EQ(h.host.questions.size(), 1u);
        EXPECT_EQ(h.host.questions[0].caption, L"STOP");
        EXPECT_EQ(h.OutputFiles(), std::vector<std::string>{"Enc0001_lpcm.avi"})
            << "the second project is skipped";
        const double seconds = StreamDuration((h.out / "Enc0001_lpcm.avi").string(), "v");
        if (confirm)
            EXPECT_LT(seconds, 3.0) << "Yes ends the running project";
        else
            EXPECT_GT(seconds, 3.5) << "No lets it run to its end";
        EXPECT_EQ(dialog.List()->GetCount(), 1);
        EXPECT_TRUE(power.requests.empty()) << "no end action after a stop";
    }
}

} // namespace
