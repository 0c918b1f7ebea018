// The commands of the frame and the document: looks, priority, output switches and preview, the
// close protection, help, the version dialog, the recent files and toolbar customization.
#include "AppProfile.h"
#include "CommandIds.h"
#include "FrameFixture.h"
#include "HelpFiles.h"
#include "Lang.h"
#include "LangSetting.h"
#include "Looks.h"
#include "MyAboutDlg.h"
#include "QtPrinters.h"
#include "ThreadSetting.h"
#include "ToolbarCustomizeDlg.h"
#include "VistrelApp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace
{

class UrlRecorder : public QObject
{
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    void Open(const QUrl& url) { urls << url; }
};

struct LookCase {
    int stored;
    int shown;       // the look applied
    int radioTicked; // 0: no radio item ticked
};

void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << "stored " << c.stored;
}

class StoredLook : public ::testing::TestWithParam<LookCase>
{
};

TEST_P(StoredLook, SelectsItsLookOrTheDefault)
{
    const LookCase& c = GetParam();
    NoteLookApplied(kDefaultLook); // the current Office 2007 style: blue
    WriteProfileInt("Workspace", "ApplicationLook", c.stored);
    FrameFixture f(false);
    EXPECT_EQ(f.frame->AppLook(), c.stored);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              LookOf(c.shown).palette.color(QPalette::Window));
    EXPECT_EQ(QApplication::style()->name().toLower(), LookOf(c.shown).style.toLower());
    for (int id = cmd::kLookFirst; id <= cmd::kLookLast; ++id)
        EXPECT_EQ(f.frame->Action(id)->isChecked(), id == c.radioTicked) << id;
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredLook,
                         ::testing::Values(LookCase{40001, 40001, 40001}, LookCase{40007, 40007, 40007},
                                           LookCase{40009, 40009, 40009}, LookCase{40000, 40006, 0},
                                           LookCase{40010, 40006, 0}, LookCase{0, 40006, 0},
                                           LookCase{-40003, 40006, 0}));

TEST(Looks, ChoiceIsKeptForTheNextStart)
{
    {
        FrameFixture f(false);
        f.frame->Action(40003)->trigger();
        EXPECT_EQ(f.frame->AppLook(), 40003);
        EXPECT_TRUE(f.frame->Action(40003)->isChecked());
        EXPECT_FALSE(f.frame->Action(40006)->isChecked());
    }
    EXPECT_EQ(GetProfileInt("Workspace", "ApplicationLook", 0), 40003);
    FrameFixture next(false);
    EXPECT_EQ(next.frame->AppLook(), 40003);
    EXPECT_TRUE(next.frame->Action(40003)->isChecked());
}

TEST(Looks, AnUnknownIdKeepsTheCurrentOffice2007Style)
{
    CMainFrame::ApplyLook(40008);
    EXPECT_EQ(LookOf(12).id, 40008);
    CMainFrame::ApplyLook(40002); // not an Office 2007 style: the current one stays silver
    EXPECT_EQ(LookOf(12).id, 40008);
    CMainFrame::ApplyLook(40006);
    EXPECT_EQ(LookOf(12).id, 40006);
}

TEST(Priority, CommandsSetTheClassAndTickTheCurrentOne)
{
    FrameFixture f(false);
    const std::pair<int, PriorityClass> commands[] = {{cmd::kPriorityLow, PriorityClass::Idle},
                                                      {cmd::kPriorityHigh, PriorityClass::High},
                                                      {cmd::kPriorityNormal, PriorityClass::Normal}};
    for (const auto& [id, priority] : commands) {
        f.frame->Action(id)->trigger();
        EXPECT_EQ(f.priority.set.last(), priority);
        for (const auto& [other, unused] : commands)
            EXPECT_EQ(f.frame->Action(other)->isChecked(), other == id) << other;
    }
    f.priority.current = PriorityClass::Other; // e.g. nice 5: nothing ticked
    f.frame->UpdateCommandUI();
    for (const auto& [id, unused] : commands)
        EXPECT_FALSE(f.frame->Action(id)->isChecked());
}

struct SwitchCase {
    bool sourceOpen;
    int state;
    bool on;
    bool enabled;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << (c.sourceOpen ? "source open" : "no source") << ", state " << c.state << (c.on ? ", on" : ", off");
}

class OutputSwitches : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P(OutputSwitches, EnabledOnlyWithASourceWhileStoppedTickedWhenOn)
{
    const SwitchCase& c = GetParam();
    FrameFixture f(false);
    f.doc.m_strSource = c.sourceOpen ? L"/v/VTS_01_1.VOB" : L"";
    f.doc.m_nState = c.state;
    BOOL* fields[] = {&f.doc.m_bOutAVI, &f.doc.m_bOutWMV, &f.doc.m_bOutMP4, &f.doc.m_bOutJPG,
                      &f.doc.m_bOutBMP, &f.doc.m_bOutTIF, &f.doc.m_bOutPNG};
    const int ids[] = {cmd::kOutAVI, cmd::kOutWMV, cmd::kOutMP4, cmd::kOutJPG,
                       cmd::kOutBMP, cmd::kOutTIF, cmd::kOutPNG};
    for (int i = 0; i < 7; ++i) {
        *fields[i] = c.on ? TRUE : FALSE;
        const CCmdUI ui = f.frame->QueryCommand(ids[i]);
        EXPECT_EQ(ui.enabled, c.enabled) << ids[i];
        EXPECT_EQ(ui.checked, c.on) << ids[i];
        f.frame->ExecuteCommand(ids[i]);
        EXPECT_EQ(*fields[i] != FALSE, c.enabled ? !c.on : c.on) << ids[i] << ": toggled only when enabled";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputSwitches,
                         ::testing::Values(SwitchCase{true, kStateStopped, false, true},
                                           SwitchCase{true, kStateStopped, true, true},
                                           SwitchCase{false, kStateStopped, true, false},
                                           SwitchCase{true, kStateRunning, true, false},
                                           SwitchCase{true, kStatePaused, false, false},
                                           SwitchCase{true, kStateStepOne, false, false}));

TEST(Preview, AlwaysEnabledAndTickedByInterval)
{
    FrameFixture f(false);
    f.doc.m_nState = kStateRunning; // no source, running: still enabled
    const std::pair<int, int> items[] = {
        {cmd::kPreviewThin, 30}, {cmd::kPreviewNo, 10000}, {cmd::kPreviewAll, 1}};
    EXPECT_EQ(f.doc.m_nPreviewInterval, 1);
    for (const auto& [id, interval] : items) {
        f.frame->ExecuteCommand(id);
        EXPECT_EQ(f.doc.m_nPreviewInterval, interval);
        for (const auto& [other, unused] : items) {
            const CCmdUI ui = f.frame->QueryCommand(other);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, other == id);
        }
    }
}

TEST(Commands, ViewCommandsAreDisabledUntilTheViewKnowsThem)
{
    FrameFixture f(false);
    EXPECT_FALSE(f.frame->QueryCommand(cmd::kPlay).enabled);
    f.frame->ExecuteCommand(cmd::kPlay);
    EXPECT_TRUE(f.view.ran.isEmpty());
    f.view.known = {cmd::kPlay};
    EXPECT_TRUE(f.frame->QueryCommand(cmd::kPlay).enabled);
    f.frame->ExecuteCommand(cmd::kPlay);
    EXPECT_EQ(f.view.ran, QList<int>{cmd::kPlay});
}

TEST(CloseProtection, ClosingIsRefusedAndStopSentWhileModified)
{
    FrameFixture f(false);
    f.view.known = {cmd::kStop};
    f.frame->show();
    f.doc.SetModifiedFlag(TRUE);
    EXPECT_FALSE(f.frame->close());
    EXPECT_TRUE(f.frame->isVisible());
    EXPECT_EQ(f.view.ran, QList<int>{cmd::kStop});
    f.doc.SetModifiedFlag(FALSE);
    EXPECT_TRUE(f.frame->close());
    EXPECT_FALSE(f.frame->isVisible());
}

TEST(CloseProtection, ExitWhileRunningStopsAndStaysOpen)
{
    ScopedLang lang(false);
    CVistrelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    FakeView view;
    view.known = {cmd::kStop};
    app.Frame()->AttachView(&view, nullptr);
    app.Doc()->SetModifiedFlag(TRUE);
    app.Frame()->ExecuteCommand(cmd::kExit);
    EXPECT_TRUE(app.Frame()->isVisible());
    EXPECT_EQ(view.ran, QList<int>{cmd::kStop});
    app.Doc()->SetModifiedFlag(FALSE);
    app.Frame()->ExecuteCommand(cmd::kExit);
    EXPECT_FALSE(app.Frame()->isVisible());
    app.Frame()->AttachView(nullptr, nullptr);
}

TEST(Help, OpensTheHtmlPageOfTheLanguage)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    for (bool japanese : {false, true}) {
        ScopedLang lang(japanese);
        CVistrelApp app; // the application target, not started
        ASSERT_TRUE(app.OnCommand(cmd::kHelp));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_TRUE(recorder.urls[0].toLocalFile().endsWith(QStringLiteral("/help/en/index.html")));
    EXPECT_TRUE(recorder.urls[1].toLocalFile().endsWith(QStringLiteral("/help/ja/index.html")));
    // Each page is there, in its language, and everything it links to is there too.
    const QString languages[] = {QStringLiteral("en"), QStringLiteral("ja")};
    for (int i = 0; i < 2; ++i) {
        QFile page(recorder.urls[i].toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(page.fileName());
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"%1\">").arg(languages[i])))
            << qPrintable(page.fileName());
        const QDir folder = QFileInfo(page.fileName()).dir();
        static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(folder.filePath(target)))
                << qPrintable(page.fileName()) << " links to " << qPrintable(target);
        }
    }
}

TEST(AboutDialog, ShowsTheVersionAsMajorDotMinorBuild)
{
    EXPECT_EQ(FormatVersion(6, 1, 0), QStringLiteral("6.10"));
    EXPECT_EQ(FormatVersion(1, 0, 0), QStringLiteral("1.00"));
    EXPECT_EQ(VersionText(QStringLiteral("vistrel"), 6, 1, 0), QStringLiteral("vistrel Version 6.10"));

    CMyAboutDlg dialog(Qt::white, Qt::black);
    dialog.InitDialog();
    const auto* field = qobject_cast<QLabel*>(dialog.GetDlgItem(CMyAboutDlg::kVersionField));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().startsWith(QStringLiteral("app_tests Version ")));
    EXPECT_FALSE(dialog.GetDlgItem(CMyAboutDlg::kIconPlaceholder)->isVisible());
    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
}

TEST(AboutDialog, OkClosesAfterTheAnimation)
{
    CMyAboutDlg dialog(Qt::white, Qt::black);
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.GetDlgItem(1)->setFocus();
        static_cast<QPushButton*>(dialog.GetDlgItem(1))->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

// Closes the next modal message box, recording its text.
void AnswerNextBox(QString* text)
{
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        }
    });
}

TEST(RecentFiles, OpenedFilesListedAndAMissingOneRemovedWithItsMessage)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.mpg"));
    const QString b = dir.filePath(QStringLiteral("b.mpg"));
    for (const QString& path : {a, b}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ScopedLang lang(false);
    CVistrelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    FakeView view;
    app.Frame()->AttachView(&view, nullptr);
    ASSERT_TRUE(app.OpenDocumentFile(a));
    ASSERT_TRUE(app.OpenDocumentFile(b));
    EXPECT_EQ(app.RecentFiles().Paths().mid(0, 2), (QStringList{b, a}));
    EXPECT_EQ(app.Frame()->windowTitle(), QStringLiteral("b.mpg - Vistrel"));

    QFile::remove(a);
    QString message;
    AnswerNextBox(&message);
    app.Frame()->ExecuteCommand(cmd::kRecentFirst + 1); // a, now missing
    EXPECT_TRUE(message.contains(a));
    EXPECT_EQ(app.Doc()->m_strSource, b.toStdWString()); // the open source stays
    EXPECT_FALSE(app.RecentFiles().Paths().contains(a));
    EXPECT_EQ(view.opened, (QStringList{a, b}));

    view.openResult = 1006; // the view refuses: the message says which file and why, the entry stays
    message.clear();
    AnswerNextBox(&message);
    EXPECT_FALSE(app.OpenDocumentFile(b));
    EXPECT_TRUE(message.contains(b));
    EXPECT_TRUE(message.contains(QStringLiteral("Not an MPEG-2 program stream."))) << message.toStdString();
    EXPECT_TRUE(app.RecentFiles().Paths().contains(b));
    app.Frame()->AttachView(nullptr, nullptr);
}

TEST(Help, F1WithNothingToOpenThePageNamesItsFileInAMessage)
{
    ScopedLang lang(false);
    CVistrelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    QList<QUrl> asked;
    app.SetUrlOpener([&asked](const QUrl& url) {
        asked << url;
        return false; // no browser, as on a machine without a desktop
    });
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.Frame()));
    QString message;
    AnswerNextBox(&message);
    QTest::keyClick(app.Frame(), Qt::Key_F1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toLocalFile(), HelpIndexPath());
    EXPECT_TRUE(message.startsWith(QStringLiteral("The help could not be opened."))) << qPrintable(message);
    EXPECT_TRUE(message.contains(HelpIndexPath())) << qPrintable(message);
}

// Puts the process and the stored choice back on "follow the system" when a test ends.
struct LangChoiceReset {
    ~LangChoiceReset()
    {
        SetLangChoice(LangChoice::System);
        StoreLangChoice(ApplicationProfile(), LangChoice::System);
    }
};

// The item with the id in the Language popup of the Other menu, as the bar shows it now.
QAction* OtherPopupItem(CMainFrame& frame, int id)
{
    QMenu* other = frame.RightMenuBar()->actions().first()->menu();
    for (QAction* entry : other->actions())
        if (QMenu* popup = entry->menu())
            for (QAction* item : popup->actions())
                if (item->property("commandId").toInt() == id)
                    return item;
    return nullptr;
}

TEST(Language, ChoiceInTheOtherMenuAppliesAtOnceAndAtTheNextStart)
{
    LangChoiceReset reset;
    ScopedLang system(false); // the system says English
    struct Step {
        int id;
        LangChoice stored;
        int menuId;
        const char* fileTitle;
        const char* toolbarTitle;
    };
    const Step steps[] = {
        {cmd::kLangJapanese, LangChoice::Japanese, 128, "ファイル(&F)", " 標準"},
        {cmd::kLangEnglish, LangChoice::English, 129, "File(&F)", "Default"},
        {cmd::kLangJapanese, LangChoice::Japanese, 128, "ファイル(&F)", " 標準"},
        {cmd::kLangSystem, LangChoice::System, 129, "File(&F)", "Default"},
    };
    {
        CVistrelApp app;
        ASSERT_TRUE(app.InitInstance({}));
        CMainFrame& frame = *app.Frame();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.id);
            QAction* item = OtherPopupItem(frame, step.id);
            ASSERT_NE(item, nullptr);
            item->trigger();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(frame.MenuResourceId(), step.menuId);
            EXPECT_EQ(frame.menuBar()->actions().first()->text(), QString::fromUtf8(step.fileTitle));
            EXPECT_EQ(frame.MainToolBar()->windowTitle(), QString::fromUtf8(step.toolbarTitle));
            EXPECT_EQ(LoadLangChoice(ApplicationProfile()), step.stored);
            frame.UpdateCommandUI();
            for (int id : {cmd::kLangSystem, cmd::kLangJapanese, cmd::kLangEnglish})
                EXPECT_EQ(OtherPopupItem(frame, id)->isChecked(), id == step.id) << id;
        }
    }
    // Stored and started again: the frame comes up in the chosen language whatever the system says.
    StoreLangChoice(ApplicationProfile(), LangChoice::Japanese);
    SetLangChoice(LangChoice::System);
    CVistrelApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.Frame()->MenuResourceId(), 128);
    EXPECT_EQ(LoadLangString(43069, 43070), QStringLiteral(" 標準"));
}

TEST(Threads, ChoiceInTheOtherMenuGoesToTheViewAndToTheNextStart)
{
    const struct {
        int id;
        int stored;
    } steps[] = {{cmd::kThreadsFirst, 1}, {cmd::kThreadsLast, 8}, {cmd::kThreadsPerCore, 0}, {32875, 2}};
    {
        FrameFixture f(false);
        EXPECT_EQ(f.view.threads, ThreadsOfChoice(0)) << "one per core before any choice";
        for (const auto& step : steps) {
            SCOPED_TRACE(step.id);
            QAction* item = OtherPopupItem(*f.frame, step.id);
            ASSERT_NE(item, nullptr);
            item->trigger();
            EXPECT_EQ(LoadThreadChoice(ApplicationProfile()), step.stored);
            EXPECT_EQ(f.view.threads, ThreadsOfChoice(step.stored));
            f.frame->UpdateCommandUI();
            for (int id = cmd::kThreadsPerCore; id <= cmd::kThreadsLast; ++id)
                EXPECT_EQ(OtherPopupItem(*f.frame, id)->isChecked(), id == step.id) << id;
        }
    }
    FrameFixture next(true);
    EXPECT_EQ(next.view.threads, 2) << "the stored choice at the next start";
}

TEST(Customize, ButtonsAreRearrangedAndNewToolbarsGetTheCustomizeButton)
{
    FrameFixture f(false);
    QToolBar* main = f.frame->MainToolBar();
    QList<QAction*> buttons = CToolbarCustomizeDlg::Buttons(main);
    ASSERT_EQ(buttons.size(), 26);
    buttons.removeFirst();
    buttons.append(f.frame->Action(cmd::kOpen));
    CToolbarCustomizeDlg::SetButtons(main, buttons);
    EXPECT_EQ(CToolbarCustomizeDlg::Buttons(main).last(), f.frame->Action(cmd::kOpen));
    EXPECT_TRUE(qobject_cast<QWidgetAction*>(main->actions().last())); // the customize button stays last

    QList<QToolBar*> created;
    QObject::connect(f.frame.get(), &CMainFrame::toolbarCreated,
                     [&](QToolBar* toolbar) { created << toolbar; });
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CToolbarCustomizeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->NewToolbar();
        dialog->reject();
    });
    f.frame->ExecuteCommand(cmd::kCustomize);
    ASSERT_EQ(created.size(), 1);
    EXPECT_NE(created[0]->findChild<QToolButton*>(QStringLiteral("customizeButton")), nullptr);
}

} // namespace

#include "commands_test.moc"
