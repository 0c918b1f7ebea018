// The batch dialog over a recording target and recording power actions: the run, stopping, the
// end-of-batch choices and their stored index, Exit, the tray icon, adding and deleting.
#include "AppProfile.h"
#include "BatDlg.h"
#include "BatchJournal.h"
#include "BatchTarget.h"
#include "CommandRecorder.h"
#include "DragListBoxEx.h"
#include "FakeChooser.h"
#include "RecordingPower.h"
#include "ScopedLang.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Records the projects it runs; what happens during a run and how it ends are up to the test.
class FakeTarget : public IBatchTarget
{
  public:
    ProjectEnd Start(const std::wstring& path, int number) override
    {
        started << QString::fromStdWString(path);
        numbers << number;
        if (during)
            during(QString::fromStdWString(path));
        return ending ? ending(QString::fromStdWString(path)) : ProjectEnd{};
    }
    void Stop() override { ++stops; }
    void Log(const std::wstring& line) override { logs << QString::fromStdWString(line); }

    QStringList started;
    QList<int> numbers;
    int stops = 0;
    QStringList logs;
    std::function<void(const QString&)> during;
    std::function<ProjectEnd(const QString&)> ending;
};

// The main window: counts the closes it receives.
class MainWindow : public QWidget
{
  public:
    int closes = 0;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// A dialog on a desktop that has a notification area.
class TrayBatDlg : public CBatDlg
{
  public:
    using CBatDlg::CBatDlg;
    bool trayAvailable = true;

  protected:
    bool TrayAvailable() const override { return trayAvailable; }
};

// Power actions that call back when one is asked for.
class WatchedPower : public CRecordingPower
{
  public:
    bool Perform(PowerAction action, QString* reason = nullptr) override
    {
        if (onRequest)
            onRequest();
        return CRecordingPower::Perform(action, reason);
    }
    std::function<void()> onRequest;
};

class BatDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WriteProfileInt("data", "ShutDown", 0);
        main.show();
        dialog.show();
    }
    void Fill(const QStringList& projects)
    {
        for (const QString& p : projects)
            dialog.List()->AddString(p);
    }
    void SelectEnd(int index) { dialog.EndChoice()->setCurrentIndex(index); }

    MainWindow main;
    FakeTarget target;
    CRecordingPower power;
    FakeChooser chooser;
    TrayBatDlg dialog{&main, target, power, chooser};
};

TEST_F(BatDlgTest, RunsTheListInOrderWithStopEnabledAndEmptiesIt)
{
    Fill({"/p/1.ini", "/p/2.ini", "/p/3.ini"});
    QList<bool> stopEnabled, startEnabled;
    QStringList selected;
    target.during = [&](const QString&) {
        stopEnabled << dialog.StopButton()->isEnabled();
        startEnabled << dialog.StartButton()->isEnabled();
        selected << dialog.List()->GetText(dialog.List()->GetCurSel());
    };
    EXPECT_FALSE(dialog.StopButton()->isEnabled());
    dialog.StartButton()->click();
    EXPECT_EQ(target.started, (QStringList{"/p/1.ini", "/p/2.ini", "/p/3.ini"}));
    EXPECT_EQ(selected, target.started);
    EXPECT_EQ(stopEnabled, (QList<bool>{true, true, true}));
    EXPECT_EQ(startEnabled, (QList<bool>{false, false, false}));
    EXPECT_EQ(dialog.List()->GetCount(), 0);
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_FALSE(dialog.StopButton()->isEnabled());
}

TEST_F(BatDlgTest, EachEndChoicePerformsItsActionAndIsStored)
{
    struct Case {
        int index;
        std::vector<PowerAction> actions;
        bool closesProgram;
    };
    const Case cases[] = {
        {0, {}, false},
        {1, {PowerAction::Shutdown}, false},
        {2, {PowerAction::Suspend}, false},
        {3, {PowerAction::Hibernate}, false},
        {4, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        MainWindow window;
        window.show();
        FakeTarget runs;
        CRecordingPower recorded;
        TrayBatDlg batch(&window, runs, recorded, chooser);
        batch.show();
        batch.List()->AddString(QStringLiteral("/p/only.ini"));
        batch.EndChoice()->setCurrentIndex(c.index);
        batch.StartButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(runs.started.size(), 1);
        EXPECT_EQ(recorded.requests, c.actions);
        EXPECT_EQ(GetProfileInt("data", "ShutDown", -1), c.index);
        EXPECT_EQ(window.closes, c.closesProgram ? 1 : 0);
        EXPECT_EQ(batch.isVisible(), !c.closesProgram);
    }
}

TEST_F(BatDlgTest, ExitEndsTheModalDialogAndClosesTheMainWindowAfterTheLastProject)
{
    Fill({"/p/1.ini", "/p/2.ini"});
    SelectEnd(CBatDlg::kExitIndex);
    dialog.hide();
    target.during = [&](const QString&) { EXPECT_EQ(main.closes, 0); };
    QTimer::singleShot(0, &dialog, [&] { dialog.StartButton()->click(); });
    QTimer::singleShot(10000, &dialog, [&] { dialog.EndDialog(99); }); // a safety net, never the answer
    const int result = dialog.DoModal();
    EXPECT_NE(result, 99) << "Exit did not end the dialog";
    QApplication::processEvents();
    EXPECT_EQ(target.started.size(), 2);
    EXPECT_EQ(main.closes, 1);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BatDlgTest, ExitWithBothWindowsInTheTrayQuitsTheApplication)
{
    Fill({"/p/1.ini", "/p/2.ini"});
    SelectEnd(CBatDlg::kExitIndex);
    dialog.hide();
    // During the first project the user puts both windows into the tray.
    target.during = [&](const QString& path) {
        if (path == QStringLiteral("/p/1.ini"))
            QTest::mouseClick(static_cast<QPushButton*>(dialog.GetDlgItem(CBatDlg::kTaskTray)),
                              Qt::LeftButton);
    };
    QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.StartButton(), Qt::LeftButton); });
        dialog.DoModal();
    });
    QTimer safetyNet; // never the answer
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safetyNet.start(20000);
    const int status = QCoreApplication::exec();
    EXPECT_EQ(status, 0) << "the application went on after Exit";
    EXPECT_EQ(target.started.size(), 2);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BatDlgTest, APowerActionTheSystemRefusesIsLoggedAndShown)
{
    power.refusal = QStringLiteral("Operation inhibited by \"burner\"");
    const struct {
        int index;
        const char* says;
    } cases[] = {
        {1, "could not be shut down"}, {2, "could not be suspended"}, {3, "could not be hibernated"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        target.logs.clear();
        SelectEnd(c.index);
        QString shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        answer.start(10);
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.says))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(power.refusal)) << shown.toStdString();
        ASSERT_EQ(target.logs.size(), 1);
        EXPECT_TRUE(target.logs[0].contains(QString::fromLatin1(c.says)) &&
                    target.logs[0].contains(power.refusal))
            << target.logs[0].toStdString();
    }
}

TEST_F(BatDlgTest, EmptyListRunsOnlyTheEndAction)
{
    SelectEnd(1);
    dialog.StartButton()->click();
    EXPECT_TRUE(target.started.isEmpty());
    EXPECT_EQ(power.requests, (std::vector<PowerAction>{PowerAction::Shutdown}));
}

TEST_F(BatDlgTest, DeclinedStopFinishesTheCurrentProjectAndSkipsTheRestAndTheEndAction)
{
    Fill({"/p/1.ini", "/p/2.ini", "/p/3.ini"});
    SelectEnd(1);
    WriteProfileInt("data", "ShutDown", 3);
    // Bat Stop during the first project; the view is told and (the user saying No) lets it run on.
    target.during = [&](const QString& path) {
        if (path == QStringLiteral("/p/1.ini"))
            dialog.StopButton()->click();
    };
    dialog.StartButton()->click();
    EXPECT_EQ(target.stops, 1);
    EXPECT_EQ(target.started, (QStringList{"/p/1.ini"}));
    EXPECT_EQ(dialog.List()->Texts(), (QStringList{"/p/2.ini", "/p/3.ini"}));
    EXPECT_TRUE(power.requests.empty());
    EXPECT_EQ(GetProfileInt("data", "ShutDown", -1), 3) << "a stopped batch does not store the choice";
    EXPECT_TRUE(dialog.StartButton()->isEnabled());

    // Starting again clears the stop and runs the rest.
    target.during = nullptr;
    dialog.StartButton()->click();
    EXPECT_EQ(target.started, (QStringList{"/p/1.ini", "/p/2.ini", "/p/3.ini"}));
    EXPECT_EQ(power.requests, (std::vector<PowerAction>{PowerAction::Shutdown}));
}

// The two command fields, typed in: the first runs after each project with the end the view gave,
// the second once the list ended, before the end action; both are stored with the end choice and
// shown when the dialog next opens. A stopped list still tells the second one, and a failing command
// is logged.
TEST_F(BatDlgTest, CommandFieldsRunAfterEachProjectAndTheListAndAreStored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CCommandRecorder onDone(folder.path().toStdString(), "on-done.sh");
    const CCommandRecorder onList(folder.path().toStdString(), "on-list.sh");
    const std::string avi = folder.filePath("Enc0001_a.avi").toStdString();
    target.ending = [&](const QString& path) {
        if (path == QStringLiteral("/p/bad.ini"))
            return ProjectEnd{QStringLiteral("failed"), -5, path, {}};
        return ProjectEnd{
            QStringLiteral("done"), 0, path, {QString::fromStdString(avi), folder.filePath("a 0000001.jpg")}};
    };
    WatchedPower watched;
    std::vector<std::size_t> listToldAtEndAction;
    watched.onRequest = [&] { listToldAtEndAction.push_back(onList.Calls().size()); };
    CBatDlg batch(nullptr, target, watched, chooser);
    batch.show();
    batch.List()->AddString(QStringLiteral("/p/good.ini"));
    batch.List()->AddString(QStringLiteral("/p/bad.ini"));
    batch.EndChoice()->setCurrentIndex(1);
    QTest::keyClicks(batch.OnDoneEdit(), QString::fromStdString(onDone.Path() + " \"one arg\""));
    QTest::keyClicks(batch.OnListDoneEdit(), QString::fromStdString(onList.Path()));
    batch.StartButton()->click();

    const std::vector<RecordedCall> projects = onDone.Calls();
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].args, std::vector<std::string>{"one arg"});
    EXPECT_EQ(projects[0].env.at("VISTREL_PROJECT"), "/p/good.ini");
    EXPECT_EQ(projects[0].env.at("VISTREL_STATUS"), "done");
    EXPECT_EQ(projects[0].env.at("VISTREL_ERROR"), "0");
    EXPECT_EQ(ListedOutputs(projects[0]),
              (std::vector<std::string>{avi, folder.filePath("a 0000001.jpg").toStdString()}));
    EXPECT_EQ(projects[1].env.at("VISTREL_PROJECT"), "/p/bad.ini");
    EXPECT_EQ(projects[1].env.at("VISTREL_STATUS"), "failed");
    EXPECT_EQ(projects[1].env.at("VISTREL_ERROR"), "-5");
    EXPECT_EQ(ListedOutputs(projects[1]), std::vector<std::string>{});
    const std::vector<RecordedCall> list = onList.Calls();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].env.at("VISTREL_STATUS"), "failed");
    EXPECT_EQ(list[0].env.at("VISTREL_DONE_COUNT"), "1");
    EXPECT_EQ(list[0].env.at("VISTREL_FAILED_COUNT"), "1");
    EXPECT_EQ(list[0].env.at("VISTREL_EXIT_STATUS"), "1");
    EXPECT_EQ(watched.requests, (std::vector<PowerAction>{PowerAction::Shutdown}));
    EXPECT_EQ(listToldAtEndAction, std::vector<std::size_t>{1}) << "the end action comes last";
    EXPECT_TRUE(target.logs.isEmpty()) << target.logs.join(u'\n').toStdString();

    FakeTarget runs;
    CRecordingPower recorded;
    CBatDlg reopened(nullptr, runs, recorded, chooser);
    reopened.InitDialog();
    EXPECT_EQ(reopened.OnDoneEdit()->text(), QString::fromStdString(onDone.Path() + " \"one arg\""));
    EXPECT_EQ(reopened.OnListDoneEdit()->text(), QString::fromStdString(onList.Path()));

    // Stopped during its project, a list tells the second command so; a command that exits with 3 is
    // logged once.
    const CCommandRecorder failing(folder.path().toStdString(), "failing.sh", "exit 3");
    reopened.OnDoneEdit()->setText(QString::fromStdString(failing.Path()));
    reopened.List()->AddString(QStringLiteral("/p/good.ini"));
    runs.during = [&](const QString&) { reopened.StopButton()->click(); };
    reopened.StartButton()->click();
    EXPECT_EQ(runs.logs, QStringList{QStringLiteral("the command \"%1\" failed: exited with status 3")
                                         .arg(QString::fromStdString(failing.Path()))});
    const std::vector<RecordedCall> stopped = onList.Calls();
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_EQ(stopped[1].env.at("VISTREL_STATUS"), "interrupted");
    EXPECT_EQ(stopped[1].env.at("VISTREL_EXIT_STATUS"), "130");
    EXPECT_EQ(stopped[1].env.at("VISTREL_DONE_COUNT"), "1");
}

TEST_F(BatDlgTest, StoredChoiceIsSelectedAtOpeningAndAnUnknownOneFallsBackToNothing)
{
    for (const auto& [stored, expected] : {std::pair{3, 3}, {4, 4}, {5, 0}, {-1, 0}}) {
        WriteProfileInt("data", "ShutDown", stored);
        FakeTarget runs;
        CRecordingPower recorded;
        CBatDlg batch(nullptr, runs, recorded, chooser);
        batch.InitDialog();
        EXPECT_EQ(batch.EndChoice()->currentIndex(), expected) << stored;
        EXPECT_EQ(batch.EndChoice()->count(), 5);
    }
}

TEST_F(BatDlgTest, ChoicesCarryTheirCodesInEachLanguage)
{
    for (bool japanese : {false, true}) {
        ScopedLang lang(japanese);
        CBatDlg batch(nullptr, target, power, chooser);
        batch.InitDialog();
        QStringList texts;
        QList<int> codes;
        for (int i = 0; i < batch.EndChoice()->count(); ++i) {
            texts << batch.EndChoice()->itemText(i);
            codes << batch.EndChoice()->itemData(i).toInt();
        }
        EXPECT_EQ(codes, (QList<int>{-5, 1, -2, -1, -5}));
        const QStringList expected = japanese
                                         ? QStringList{"何もしない", "シャットダウンする", "サスペンドにする",
                                                       "休止状態にする", "本アプリ終了"}
                                         : QStringList{"Nothing", "shutdown", "suspend", "restored", "Exit"};
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(batch.StartButton()->text(),
                  japanese ? QStringLiteral("バッチ開始(&B)") : QStringLiteral("Bat Start(&B)"));
    }
}

TEST_F(BatDlgTest, ClosingIsRefusedWhileAProjectRuns)
{
    Fill({"/p/1.ini", "/p/2.ini"});
    target.during = [&](const QString&) {
        dialog.close();
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.StartButton()->click();
    EXPECT_EQ(target.started.size(), 2);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
}

// The dialog removes the item that ran, not the first with its text: a list may hold a project twice.
TEST_F(BatDlgTest, ProjectRemovedOrMovedDuringItsRunDoesNotCostAnotherOne)
{
    const QString a = QStringLiteral("/p/a.ini");
    const QString b = QStringLiteral("/p/b.ini");
    const QString c = QStringLiteral("/p/c.ini");
    const struct {
        const char* name;
        QStringList list;
        std::function<void(CDragListBoxEx&, int run)> during;
        QStringList started;
    } cases[] = {
        {"the user deletes the running project",
         {a, b, c},
         [](CDragListBoxEx& list, int run) {
             if (run == 0)
                 list.DeleteString(0);
         },
         {a, b, c}},
        {"the user deletes the running project, which is also further down",
         {a, b, a},
         [](CDragListBoxEx& list, int run) {
             if (run == 0)
                 list.DeleteString(0);
         },
         {a, b, a}},
        {"the user drags the running project below the next one",
         {a, b, c},
         [](CDragListBoxEx& list, int run) {
             if (run == 1)
                 list.model()->moveRow(QModelIndex(), 0, QModelIndex(), 2); // as a drop moves it
         },
         {a, b, c}},
        {"the user drags the running project below its twin",
         {a, a, b},
         [](CDragListBoxEx& list, int run) {
             if (run == 0)
                 list.model()->moveRow(QModelIndex(), 0, QModelIndex(), 2);
         },
         {a, a, b}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        target.started.clear();
        dialog.List()->ResetContent();
        Fill(test.list);
        int run = 0;
        target.during = [&](const QString&) { test.during(*dialog.List(), run++); };
        dialog.StartButton()->click();
        EXPECT_EQ(target.started, test.started);
        EXPECT_EQ(dialog.List()->GetCount(), 0);
    }
}

TEST_F(BatDlgTest, TrayIconHidesBothWindowsAndALeftClickBringsThemBackDuringARun)
{
    Fill({"/p/1.ini", "/p/2.ini"});
    target.during = [&](const QString& path) {
        if (path != QStringLiteral("/p/1.ini"))
            return;
        dialog.OnTaskTray();
        ASSERT_NE(dialog.TrayIcon(), nullptr);
        EXPECT_EQ(dialog.TrayIcon()->toolTip(), QStringLiteral("BatEncode"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(main.isVisible());
        EXPECT_TRUE(dialog.TrayTimer().isActive());
        EXPECT_EQ(dialog.TrayTimer().interval(), 5000);
        dialog.OnTrayTimer();
        ASSERT_NE(dialog.TrayIcon(), nullptr);
        emit dialog.TrayIcon()->activated(QSystemTrayIcon::Context); // not a left click
        EXPECT_FALSE(dialog.isVisible());
        emit dialog.TrayIcon()->activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(dialog.TrayIcon(), nullptr);
        EXPECT_FALSE(dialog.TrayTimer().isActive());
    };
    dialog.StartButton()->click();
    EXPECT_EQ(target.started.size(), 2) << "the run went on";
}

TEST_F(BatDlgTest, WithoutANotificationAreaTheWindowsAreMinimisedInstead)
{
    dialog.trayAvailable = false;
    dialog.OnTaskTray();
    EXPECT_TRUE(dialog.isMinimized());
    EXPECT_TRUE(main.isMinimized());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(BatDlgTest, AddedFilesGoBeforeTheSelectionOrAtTheEndAndDroppedOnesAtTheEnd)
{
    chooser.files = {"/n/a.ini", "/n/b.ini"};
    dialog.OnFileAdd();
    EXPECT_EQ(chooser.filters, (QStringList{"ProjectFile(*.INI)|*.ini|"}));
    EXPECT_EQ(dialog.List()->Texts(), (QStringList{"/n/a.ini", "/n/b.ini"}));
    dialog.List()->SetCurSel(1);
    chooser.files = {"/n/c.ini", "/n/d.ini"};
    dialog.OnFileAdd();
    EXPECT_EQ(dialog.List()->Texts(), (QStringList{"/n/a.ini", "/n/c.ini", "/n/d.ini", "/n/b.ini"}));
    chooser.files.clear();
    dialog.OnFileAdd();
    EXPECT_EQ(dialog.List()->GetCount(), 4);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/d/x.txt"), QUrl::fromLocalFile("/d/y.ini")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(dialog).event(&drop); // past the drag manager
    EXPECT_EQ(dialog.List()->Texts().mid(4), (QStringList{"/d/x.txt", "/d/y.ini"}));
}

TEST_F(BatDlgTest, DeleteKeepsTheSelectionAtItsIndexOrTheNewLast)
{
    Fill({"/p/1.ini", "/p/2.ini", "/p/3.ini"});
    dialog.List()->SetCurSel(1);
    dialog.OnFileDelete();
    EXPECT_EQ(dialog.List()->Texts(), (QStringList{"/p/1.ini", "/p/3.ini"}));
    EXPECT_EQ(dialog.List()->GetCurSel(), 1);
    dialog.OnFileDelete();
    EXPECT_EQ(dialog.List()->GetCurSel(), 0);
}

QByteArray JournalBytes()
{
    QFile file(BatchJournalPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(BatDlgTest, OnItsNextStartItOffersTheBatchAKillLeftAndContinuesItOnYes)
{
    // What the journal holds while the second project runs is what a kill there leaves.
    Fill({"/p/1.ini", "/p/2.ini", "/p/3.ini"});
    QByteArray killedInSecond;
    target.during = [&](const QString& project) {
        if (project == QLatin1String("/p/2.ini"))
            killedInSecond = JournalBytes();
    };
    dialog.StartButton()->click();
    ASSERT_EQ(target.numbers, (QList<int>{1, 2, 3}));
    ASSERT_FALSE(killedInSecond.isEmpty());

    const struct {
        bool japanese;
        bool yes;
        const char* asks;
        QStringList runs;
        QList<int> numbers;
    } cases[] = {
        {false, true, "The last batch did not finish: continue?", {"/p/2.ini", "/p/3.ini"}, {2, 3}},
        {true, true, "前回のバッチは完了していません。続けますか？", {"/p/2.ini", "/p/3.ini"}, {2, 3}},
        {false, false, "The last batch did not finish: continue?", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asks + std::string(c.yes ? " Yes" : " No"));
        ScopedLang lang(c.japanese);
        QFile journal(BatchJournalPath());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Truncate));
        journal.write(killedInSecond);
        journal.close();
        FakeTarget next;
        TrayBatDlg reopened(&main, next, power, chooser);
        QString asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text();
                QTest::mouseClick(box->button(c.yes ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
            } else if (!asked.isEmpty()) {
                reopened.EndDialog(QDialog::Accepted);
            }
        });
        answer.start(10);
        reopened.DoModal();
        EXPECT_EQ(asked, QString::fromUtf8(c.asks));
        EXPECT_EQ(next.started, c.runs);
        EXPECT_EQ(next.numbers, c.numbers);
        BatchJournal after;
        if (c.yes) {
            ASSERT_TRUE(ReadBatchJournal(after));
            EXPECT_TRUE(after.finished);
            EXPECT_TRUE(after.Remaining().isEmpty());
            EXPECT_EQ(after.projects.size(), 3);
        } else {
            EXPECT_FALSE(QFile::exists(BatchJournalPath())) << "No discards the journal";
        }
    }
}

TEST(BatchFunctions, ForwardToTheViewHandlers)
{
    QStringList started;
    QList<int> numbers;
    int stops = 0;
    CBatchFunctions target(
        [&](const std::wstring& p, int number) {
            started << QString::fromStdWString(p);
            numbers << number;
            return ProjectEnd{QStringLiteral("failed"), -5, QString::fromStdWString(p), {}};
        },
        [&] { ++stops; });
    const ProjectEnd end = target.Start(L"/p/a.ini", 7);
    EXPECT_EQ(end.status, QStringLiteral("failed"));
    EXPECT_EQ(end.error, -5);
    target.Stop();
    EXPECT_EQ(started, QStringList{"/p/a.ini"});
    EXPECT_EQ(numbers, QList<int>{7});
    EXPECT_EQ(stops, 1);
}

} // namespace
