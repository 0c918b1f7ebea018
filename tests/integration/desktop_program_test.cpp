// The desktop program as main() starts it, offscreen, on the shared fixtures: the file commands
// through the frame's actions and the real dialogs, the command line's file, and the close protection.
#include "AVISetDlg.h"
#include "AppProfile.h"
#include "CommandIds.h"
#include "DesktopProgram.h"
#include "EngineHarness.h"
#include "MainFrame.h"
#include "PrxText.h"
#include "QtPrinters.h"
#include "RecentFileList.h"
#include "ScopedLang.h"
#include "Shorityu.h"
#include "StreamSelect.h"
#include "VistrelView.h"
#include "WMVSet.h"
#include "WidgetHost.h"
#include "ui_CAVISetDlg.h"
#include "ui_CStreamSelect.h"
#include "ui_CWMVSet.h"
#include "wmv/EncWMVWMA.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace
{

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// Hands every modal dialog that comes up to handle, once, from a timer that fires inside the
// dialog's own loop (also while an earlier one is being handled); answers message boxes itself
// (questions with No) and records their texts.
class ModalAnswers
{
  public:
    explicit ModalAnswers(std::function<void(QWidget*)> handle = {}) : m_handle(std::move(handle))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_handled.contains(modal))
                return;
            m_handled << modal;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->accept();
            } else if (m_handle) {
                m_handle(modal);
            } else {
                modal->close();
            }
        });
        m_timer.start(10);
    }

    QStringList boxes;

  private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_handled;
};

// Goes to the folder of an absolute path in a file dialog, types the file's name and accepts it as
// the Open or Save button does (the button itself may still be disabled while the dialog's file model
// loads the folder).
void TypeIntoFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    const QFileInfo file(path);
    if (file.isAbsolute())
        dialog->setDirectory(file.absolutePath());
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, file.fileName());
    QMetaObject::invokeMethod(dialog, "accept");
}

class Desktop : public ::testing::Test
{
  protected:
    void Start(const QString& file = {})
    {
        fs::create_directories(temp / "out");
        ASSERT_TRUE(program.Start({}, file));
        Doc().m_info.m_strHozon = (temp / "out").wstring();
        Doc().m_info.m_nInterLaced = 0;
    }
    CMainFrame& Frame() { return *program.App().Frame(); }
    CVistrelDoc& Doc() { return *program.App().Doc(); }
    CVistrelView& View() { return *program.View(); }
    // A copy of a fixture in the temporary folder.
    fs::path Copy(const std::string& fixture, const std::string& name)
    {
        fs::copy_file(Fixture(fixture), temp / name, fs::copy_options::overwrite_existing);
        return temp / name;
    }
    void Trigger(int id)
    {
        Frame().UpdateCommandUI();
        Frame().Action(id)->trigger();
    }

    ScopedLang lang{false};
    TempFolder temp;
    CDesktopProgram program;
};

TEST_F(Desktop, OpeningRecordsTheFileInTheRecentListTheTitleAndTheNextOpenDialog)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const fs::path a = Copy("noaudio.mpg", "a.mpg");
    const fs::path b = Copy("noaudio.mpg", "b.mpg");
    fs::create_directories(temp / "dropped");
    const fs::path c = temp / "dropped" / "c.mpg";
    fs::copy_file(a, c);
    {
        ModalAnswers answers([&](QWidget* modal) { TypeIntoFileDialog(modal, Q(a)); });
        Trigger(cmd::kOpen);
        EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
    }
    EXPECT_EQ(Doc().m_strSource, a.wstring());
    EXPECT_EQ(program.App().RecentFiles().Paths().value(0), Q(a));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("a.mpg - Vistrel"));

    // Dropped on the view.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(c))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(program.Host())->event(&drop); // past the drag manager
    EXPECT_EQ(program.App().RecentFiles().Paths().mid(0, 2), (QStringList{Q(c), Q(a)}));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("c.mpg - Vistrel"));

    // The next Open dialog starts in the dropped file's folder.
    QString startFolder;
    {
        ModalAnswers answers([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                startFolder = dialog->directory().absolutePath();
            modal->close();
        });
        Trigger(cmd::kOpen);
    }
    EXPECT_EQ(startFolder, Q(temp / "dropped"));

    // A recent file that has become no stream fails from the File menu and leaves no stale title.
    ASSERT_TRUE(program.App().OpenDocumentFile(Q(b)));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("b.mpg - Vistrel"));
    std::ofstream(c) << "no stream\n";
    QMenu* file = Frame().menuBar()->actions().front()->menu();
    file->popup(QPoint(0, 0)); // lists the recent files
    QAction* entry = Frame().Action(cmd::kRecentFirst + 1);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->text().endsWith(Q(c))) << entry->text().toStdString();
    file->hide();
    ModalAnswers answers;
    entry->trigger();
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].contains(Q(c)));
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Vistrel"));
    EXPECT_FALSE(Doc().IsSourceOpen());
}

// A recent file chosen while a one-picture run (an I-frame jump) decodes is refused as Open is: the
// decoder and the document stay with the open source. Once the jump is over it opens.
TEST_F(Desktop, ARecentFileWaitsUntilNoRunUsesTheDecoder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const fs::path a = Copy("noaudio.mpg", "a.mpg");
    const fs::path b = Copy("lpcm.mpg", "b.mpg");
    ASSERT_TRUE(program.App().OpenDocumentFile(Q(b)));
    ASSERT_TRUE(program.App().OpenDocumentFile(Q(a)));
    QMenu* file = Frame().menuBar()->actions().front()->menu();
    file->popup(QPoint(0, 0)); // lists the recent files
    QAction* entry = Frame().Action(cmd::kRecentFirst + 1);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->text().endsWith(Q(b))) << entry->text().toStdString();
    file->hide();

    bool chosenDuringJump = false;
    QTimer::singleShot(0, [&] {
        chosenDuringJump = true;
        entry->trigger();
    });
    Trigger(cmd::kNextIFrame);
    ASSERT_TRUE(chosenDuringJump) << "the jump served no events";
    EXPECT_EQ(Doc().m_strSource, a.wstring());
    EXPECT_EQ(Doc().GetPathName(), a.wstring());
    EXPECT_EQ(View().Decoder().GetFileName(0), a.wstring());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("a.mpg - Vistrel"));

    Frame().UpdateCommandUI();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(Doc().GetPathName(), b.wstring());
    EXPECT_EQ(View().Decoder().GetFileName(0), b.wstring());
}

// The settings' folder check once moved the process into the output folder, so a relative name from
// the command line was looked for there.
TEST_F(Desktop, ARelativeFileOnTheCommandLineIsTakenFromTheWorkingFolder)
{
    fs::create_directories(temp / "clips");
    const fs::path clip = Copy("noaudio.mpg", "clips/a.mpg");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Q(temp.Path())));
    ModalAnswers answers;
    const bool started = program.Start({}, QStringLiteral("clips/a.mpg"));
    const QString during = QDir::currentPath();
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
    EXPECT_EQ(during, Q(temp.Path()));
    EXPECT_EQ(Doc().m_strSource, clip.wstring());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("a.mpg - Vistrel"));
}

TEST_F(Desktop, ABadFileOnTheCommandLineOpensTheWindowAndSaysWhichFileAndWhy)
{
    const fs::path empty = temp / "empty.mpg";
    std::ofstream{empty};
    const fs::path text = temp / "notes.mpg";
    std::ofstream(text) << "not a program stream\n";
    const struct {
        fs::path file;
        const char* why;
    } cases[] = {{empty, "Not an MPEG-2 program stream."},
                 {text, "Not an MPEG-2 program stream."},
                 {temp / "gone.mpg", "No such file"},
                 {temp.Path(), "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        CDesktopProgram desktop;
        ModalAnswers answers;
        ASSERT_TRUE(desktop.Start({}, Q(c.file)));
        EXPECT_TRUE(desktop.App().Frame()->isVisible());
        ASSERT_EQ(answers.boxes.size(), 1);
        EXPECT_TRUE(answers.boxes[0].contains(Q(c.file))) << answers.boxes[0].toStdString();
        EXPECT_TRUE(answers.boxes[0].contains(QString::fromLatin1(c.why))) << answers.boxes[0].toStdString();
    }
}

TEST_F(Desktop, SaveImageWritesTheChosenTypeWhenNoExtensionIsTyped)
{
    ASSERT_NO_FATAL_FAILURE(Start(Q(Fixture("noaudio.mpg"))));
    ModalAnswers answers([](QWidget* modal) {
        auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus();
        for (int i = 0; i < types->count() && !types->currentText().startsWith(QStringLiteral("PNG")); ++i)
            QTest::keyClick(types, Qt::Key_Down);
        TypeIntoFileDialog(modal, QStringLiteral("shot"));
    });
    Trigger(cmd::kSaveImage);
    std::ifstream png(temp / "out" / "shot.png", std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_FALSE(fs::exists(temp / "out" / "shot.jpg"));
}

TEST_F(Desktop, SaveProjectFileReportsAFailedWritePreselectsTheAudioChoiceAndWaitsForTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Start(Q(Fixture("noaudio.mpg"))));
    // WMV: the project goes where nothing can be written.
    Doc().m_bOutWMV = TRUE;
    {
        ModalAnswers answers([](QWidget* modal) {
            if (auto* wmv = qobject_cast<CWMVSet*>(modal))
                wmv->Form()->okButton->click();
            else
                TypeIntoFileDialog(modal, QStringLiteral("/proc/vistrel-project.ini"));
        });
        Trigger(cmd::kSaveProject);
        ASSERT_EQ(answers.boxes.size(), 1);
        EXPECT_TRUE(answers.boxes[0].startsWith(QStringLiteral("Error.No.0103")))
            << answers.boxes[0].toStdString();
    }

    // AVI: the kind-of-stream dialog opens on the current choice.
    Doc().m_bOutWMV = FALSE;
    Doc().m_bOutAVI = TRUE;
    Doc().m_nAviAudio = 0;
    bool videoOnly = false;
    {
        ModalAnswers answers([&](QWidget* modal) {
            if (auto* avi = qobject_cast<CAVISetDlg*>(modal)) {
                avi->Form()->okButton->click();
            } else if (auto* kind = qobject_cast<CStreamSelect*>(modal)) {
                videoOnly = kind->Form()->videoOnlyRadio->isChecked();
                kind->Form()->cancelButton->click();
            } else {
                modal->close();
            }
        });
        Trigger(cmd::kSaveProject);
    }
    EXPECT_TRUE(videoOnly);

    // While a play runs, the command does nothing.
    Doc().m_bOutAVI = FALSE;
    ModalAnswers answers;
    bool tried = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (tried || Doc().m_nState != kStateRunning)
            return;
        tried = true;
        Trigger(cmd::kSaveProject);
        Trigger(cmd::kStop);
    });
    during.start(0);
    Trigger(cmd::kPlay);
    EXPECT_TRUE(tried);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
}

TEST_F(Desktop, ExitInTheSecondPassOfATwoPassEncodeStopsInsteadOfClosing)
{
    ASSERT_NO_FATAL_FAILURE(Start(Q(Fixture("lpcm.mpg"))));
    PrxStream video;
    video.bitrate = 600000;
    video.vbrEnabled = 1;
    PrxStream audio;
    audio.video = false;
    audio.bitrate = 64000;
    ASSERT_TRUE(WriteUtf16File((temp / "two.prx").string(), MakePrxText({audio, video})));
    Doc().m_bOutWMV = TRUE;
    Doc().m_info.m_wmv.kind = 3;
    Doc().m_info.m_wmv.twoPass = 1;
    Doc().m_info.m_wmv.prx = (temp / "two.prx").wstring();

    ModalAnswers answers([](QWidget* modal) {
        if (auto* wmv = qobject_cast<CWMVSet*>(modal))
            wmv->Form()->okButton->click();
        else
            modal->close();
    });
    bool firstPass = false;
    bool exitTried = false;
    bool visibleAfterExit = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (Doc().m_nState != kStateRunning || exitTried)
            return;
        if (View().Wmv().IsTwoPass()) {
            firstPass = true;
            return;
        }
        if (!firstPass)
            return;
        exitTried = true;
        Trigger(cmd::kExit);
        visibleAfterExit = Frame().isVisible();
    });
    during.start(0);
    Trigger(cmd::kPlay);
    during.stop();
    ASSERT_TRUE(exitTried) << "the second pass was not seen";
    EXPECT_TRUE(visibleAfterExit);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(answers.boxes.value(0).contains(QStringLiteral("Stop?")))
        << answers.boxes.join(u'\n').toStdString();
    EXPECT_TRUE(fs::exists(temp / "out" / "Enc_lpcm.wmv"));
}

// The status bar shows the zoom in effect: the magnification chosen, or the scale that fits the window.
TEST_F(Desktop, TheStatusBarShowsTheZoomInEffect)
{
    ASSERT_NO_FATAL_FAILURE(Start(Q(Fixture("noaudio.mpg"))));
    Frame().resize(900, 700);
    QCoreApplication::processEvents();
    QLabel* zoom = Frame().StatusPane(3);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
    Trigger(32775);
    EXPECT_EQ(zoom->text(), QStringLiteral("200%"));
    Trigger(cmd::kZoomFit);
    EXPECT_TRUE(Frame().QueryCommand(cmd::kZoomFit).checked);
    const int fitted = qRound(100.0 * program.Host()->PreviewRect().height() / 240);
    EXPECT_GT(fitted, 100);
    EXPECT_EQ(zoom->text(), QStringLiteral("Fit %1%").arg(fitted));
}

// Exit ends the program's event loop and stores the frame's size, even with the unfiltered-picture
// window, a top-level window of its own, still open.
TEST_F(Desktop, ExitEndsTheProgramWithTheUnfilteredPictureWindowOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start(Q(Fixture("noaudio.mpg"))));
    Frame().resize(700, 520);
    Trigger(cmd::kFormerPicture);
    ASSERT_NE(program.Host()->UnfilteredWindow(), nullptr);
    ASSERT_TRUE(program.Host()->UnfilteredWindow()->isVisible());

    bool stillRunning = false;
    QTimer::singleShot(0, [&] { Trigger(cmd::kExit); });
    // A safety net only: the loop should have ended long before.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        stillRunning = true;
        QCoreApplication::exit(1);
    });
    safety.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(stillRunning);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_EQ(GetProfileInt(CMainFrame::kSizeSection, CMainFrame::kWidthKey, 0), 700);
    EXPECT_EQ(GetProfileInt(CMainFrame::kSizeSection, CMainFrame::kHeightKey, 0), 520);
}

} // namespace
