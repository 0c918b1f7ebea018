// The split-VOB list dialog: OK and Cancel on the caller's list, Up and Down with their ends and the
// auto-repeat of a held button, Folder with its cap and order, Reset, adding and deleting.
#include "DragListBoxEx.h"
#include "FakeChooser.h"
#include "LISTDLG.h"
#include "ScopedLang.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Each test builds its dialog through Open. paths is the caller's list the dialog is given, and
// the tests read it after OK or Cancel to see whether the dialog wrote back into it.
class ListDlgTest : public ::testing::Test
{
  protected:
    // Assigning a new dialog destroys any earlier one, so loops can call Open once per case.
    // chooser is not reset here, so what it records and the answers set on it carry over between
    // Open calls.
    void Open(const QStringList& start)
    {
        paths = start;
        dialog = std::make_unique<CLISTDLG>(paths, nullptr, chooser);
        dialog->show();
    }
    // The list's texts in display order, read after each action to check moves, inserts and
    // deletes.
    QStringList Items() const { return dialog->List()->Texts(); }

    // Members are destroyed in reverse order of declaration, so dialog goes before the chooser and
    // the paths it was given.
    FakeChooser chooser;
    QStringList paths;
    std::unique_ptr<CLISTDLG> dialog;
};

// A move of the pointer with the left button held.
void DragTo(QPushButton* button, const QPoint& at)
{
    // Qt::NoButton is the button that changed, none for a move, and Qt::LeftButton is the held
    // state. Sent straight to the button, the event lets the button's own hit test decide isDown,
    // so a point outside its rect lifts it while the press goes on.
    QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &move);
}

// Creates an empty file. An ASSERT failure here returns from Touch only, and gtest still marks the
// test failed.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST_F(ListDlgTest, OpensWithTheCallersListAndOkReplacesIt)
{
    Open({"/v/VTS_01_1.VOB", "/v/VTS_01_2.VOB"});
    EXPECT_EQ(Items(), paths);
    // Trace: [1, 2] with row 1 selected; Up gives [2, 1], and the appended 3 gives [2, 1, 3],
    // which OK must copy into paths.
    dialog->List()->SetCurSel(1);
    dialog->OnUp();
    dialog->List()->AddString(QStringLiteral("/v/VTS_01_3.VOB"));
    // qobject_cast gives null if the item is not a push button, and the ASSERT stops the test
    // before ok is used.
    QPushButton* ok = qobject_cast<QPushButton*>(dialog->GetDlgItem(CLISTDLG::kOk));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_EQ(dialog->result(), CLISTDLG::kOk);
    EXPECT_EQ(paths, (QStringList{"/v/VTS_01_2.VOB", "/v/VTS_01_1.VOB", "/v/VTS_01_3.VOB"}));
}

TEST_F(ListDlgTest, CancelAfterEditingLeavesTheCallersList)
{
    const QStringList before{"/v/a.VOB", "/v/b.VOB"};
    Open(before);
    // Reset empties the list and c is then added, so the list differs from before in two ways that
    // Cancel must both discard.
    dialog->OnReset();
    dialog->List()->AddString(QStringLiteral("/v/c.VOB"));
    qobject_cast<QPushButton*>(dialog->GetDlgItem(CLISTDLG::kCancel))->click();
    EXPECT_EQ(dialog->result(), CLISTDLG::kCancel);
    EXPECT_EQ(paths, before);
}

TEST_F(ListDlgTest, UpAndDownMoveTheSelectionExceptAtTheEnds)
{
    struct Case {
        int selected;
        bool up;
        QStringList expected;
        int selectedAfter;
    };
    // Each row gives the selected row, Up or Down, the expected list and the selection after.
    // Moving row 1 up swaps it with row 0 and the selection follows it to 0. At either end, or
    // with no selection (-1), the list stays as it was.
    const Case cases[] = {
        {0, true, {"1", "2", "3"}, 0},  // Up on the first: unchanged
        {2, false, {"1", "2", "3"}, 2}, // Down on the last: unchanged
        {1, true, {"2", "1", "3"}, 0},   {1, false, {"1", "3", "2"}, 2},
        {-1, true, {"1", "2", "3"}, -1}, // nothing selected
    };
    for (const Case& c : cases) {
        // Names the case in any failure message, since all cases share one loop.
        SCOPED_TRACE(testing::Message() << c.selected << (c.up ? " up" : " down"));
        // A fresh dialog per case, so no earlier move carries over.
        Open({"1", "2", "3"});
        dialog->List()->SetCurSel(c.selected);
        if (c.up)
            dialog->UpButton()->click();
        else
            dialog->DownButton()->click();
        EXPECT_EQ(Items(), c.expected);
        EXPECT_EQ(dialog->List()->GetCurSel(), c.selectedAfter);
    }
}

// The first row the list shows.
int TopRow(const CDragListBoxEx& list)
{
    // indexAt takes viewport coordinates, so a point two pixels in from the corner hits the
    // topmost visible item; row() is -1 if no item is there.
    return list.indexAt(QPoint(2, 2)).row();
}

// Up and Down scroll the list one line with the moved item, which keeps its place on the screen.
TEST_F(ListDlgTest, UpAndDownScrollTheListByOneLine)
{
    QStringList many;
    // Sixty rows, more than the list shows at once, so it has to scroll.
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("/v/part%1.VOB").arg(i);
    Open(many);
    CDragListBoxEx& list = *dialog->List();
    list.SetCurSel(30);
    // Centring row 30 leaves hidden rows both above and below, which the two ASSERTs confirm, so a
    // one-line scroll is possible either way.
    list.scrollToItem(list.item(30), QAbstractItemView::PositionAtCenter);
    const int top = TopRow(list);
    ASSERT_GT(top, 0);
    ASSERT_LT(top, 30);
    // The selected item's top edge on screen; the later checks want the moved item back at this
    // same y.
    const int y = list.visualItemRect(list.item(30)).top();

    // Trace: the item from row 30 lands on row 29 and the top row drops to top - 1, so its
    // rectangle stays at y.
    QTest::mouseClick(dialog->UpButton(), Qt::LeftButton);
    EXPECT_EQ(list.GetCurSel(), 29);
    EXPECT_EQ(list.GetText(29), QStringLiteral("/v/part30.VOB"));
    EXPECT_EQ(TopRow(list), top - 1);
    EXPECT_EQ(list.visualItemRect(list.item(29)).top(), y);

    // Two Downs: 29 to 30 with the top back at top, then 30 to 31 with it at top + 1.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(dialog->DownButton(), Qt::LeftButton);
    EXPECT_EQ(list.GetCurSel(), 31);
    EXPECT_EQ(TopRow(list), top + 1);
    EXPECT_EQ(list.visualItemRect(list.item(31)).top(), y);
}

TEST_F(ListDlgTest, HeldDownRepeatsFromTheThirdTickWhileThePointerStaysOnTheButton)
{
    Open({"1", "2", "3", "4", "5", "6"});
    // The timer runs from opening at 150 ms. The test calls OnRepeatTimer by hand, so the result
    // does not hang on real timing.
    EXPECT_TRUE(dialog->RepeatTimer().isActive());
    EXPECT_EQ(dialog->RepeatTimer().interval(), 150);
    dialog->List()->SetCurSel(0);
    QPushButton* down = dialog->DownButton();
    QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, down->rect().center());
    // Ticks one and two only count. Ticks three and four each move the item down, 0 to 1 to 2,
    // giving [2, 3, 1, 4, 5, 6].
    dialog->OnRepeatTimer();
    dialog->OnRepeatTimer();
    EXPECT_EQ(dialog->List()->GetCurSel(), 0) << "no move before the third tick";
    dialog->OnRepeatTimer();
    dialog->OnRepeatTimer();
    EXPECT_EQ(dialog->List()->GetCurSel(), 2);

    // Off the button the press holds but does not repeat; back on it, it repeats again.
    DragTo(down, QPoint(-20, -20));
    // Moving off the button while it is held makes QAbstractButton lift it, though the press goes
    // on; the tick that follows leaves the list alone.
    ASSERT_FALSE(down->isDown());
    dialog->OnRepeatTimer();
    EXPECT_EQ(dialog->List()->GetCurSel(), 2);
    DragTo(down, down->rect().center());
    ASSERT_TRUE(down->isDown());
    // Back on the button the count is already past two, so this single tick moves at once:
    // selection 3 and [2, 3, 4, 1, 5, 6].
    dialog->OnRepeatTimer();
    EXPECT_EQ(dialog->List()->GetCurSel(), 3);

    // Released off the button: no click, and the count starts over.
    DragTo(down, QPoint(-20, -20));
    // A release outside the button gives no click, so the list stays as after the last repeat, and
    // the next tick finds the count reset.
    QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    dialog->OnRepeatTimer();
    EXPECT_EQ(dialog->RepeatCount(), 0);
    EXPECT_EQ(Items(), (QStringList{"2", "3", "4", "1", "5", "6"}));
}

TEST_F(ListDlgTest, HeldUpMovesSeveralPlacesInASecond)
{
    Open({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    dialog->List()->SetCurSel(8);
    QPushButton* up = dialog->UpButton();
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    // qWait runs the event loop, so the real 150 ms timer fires about six times in the second.
    // That gives two ticks without moving and about four moves, then the release's click moves
    // once more, so from row 8 the item ends near row 3.
    QTest::qWait(1000);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    // About four repeats and the release's click; a slow machine may give fewer ticks.
    EXPECT_LE(dialog->List()->GetCurSel(), 7);
    EXPECT_GE(dialog->List()->GetCurSel(), 2);
    // Whatever the number of ticks, the selection follows the held item, so the selected text is
    // still 9.
    EXPECT_EQ(dialog->List()->GetText(dialog->List()->GetCurSel()), QStringLiteral("9"));
}

TEST_F(ListDlgTest, FolderTakesTheFirst258VobFilesByNameAndReplacesTheList)
{
    QTemporaryDir dir;
    // Created from 299 down to 0, so creation order runs opposite to name order. The zero padding
    // makes name order match the numbers.
    for (int i = 0; i < 300; ++i)
        Touch(dir.filePath(QString::asprintf("VTS_%03d_1.VOB", 299 - i)));
    // A non-VOB file, a folder named like a VOB and a VOB one level down sit beside the 300 files.
    Touch(dir.filePath("notes.txt"));
    QDir(dir.path()).mkdir("sub.VOB");
    Touch(dir.filePath("sub.VOB/inner.VOB"));

    Open({"/old/one.VOB"});
    chooser.folder = dir.path();
    dialog->OnFolder();
    const QStringList items = Items();
    // 300 matching files, sorted by name and cut to kFolderCap, which the test name puts at 258:
    // VTS_000_1 through VTS_257_1.
    ASSERT_EQ(items.size(), CLISTDLG::kFolderCap);
    EXPECT_EQ(items.front(), dir.filePath("VTS_000_1.VOB"));
    EXPECT_EQ(items.back(), dir.filePath("VTS_257_1.VOB"));
    EXPECT_FALSE(items.contains("/old/one.VOB"));
    EXPECT_EQ(dialog->LastFolder(), dir.path());

    // The next browse starts at the folder chosen last; cancelling it keeps the list.
    chooser.folder.clear();
    // With an empty folder the fake chooser answers as cancelled. It records each browse's start:
    // empty the first time, and the last chosen folder the second time.
    dialog->OnFolder();
    EXPECT_EQ(chooser.starts, (QStringList{QString(), dir.path()}));
    EXPECT_EQ(Items().size(), CLISTDLG::kFolderCap);
}

TEST_F(ListDlgTest, FolderMatchesTheExtensionInAnyCaseAndSplitSeriesComeInOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"vts_01_2.vob", "VTS_01_1.VOB", "VTS_01_3.Vob", "VIDEO_TS.IFO", "VTS_01_0.BUP"})
        Touch(dir.filePath(name));
    // Order is by name without regard to case: in plain byte order vts_01_2 would sort after both
    // upper-case names. The .IFO and .BUP files are left out.
    EXPECT_EQ(CLISTDLG::VobFilesOf(dir.path()),
              (QStringList{dir.filePath("VTS_01_1.VOB"), dir.filePath("vts_01_2.vob"),
                           dir.filePath("VTS_01_3.Vob")}));

    QTemporaryDir empty;
    Touch(empty.filePath("movie.mpg"));
    Open({"/old/one.VOB"});
    chooser.folder = empty.path();
    // A folder without VOB files still replaces the list, leaving it empty, unlike a cancelled
    // browse.
    dialog->OnFolder();
    EXPECT_TRUE(Items().isEmpty());
}

TEST_F(ListDlgTest, AddedFilesGoBeforeTheSelectionWithTheMpeg2Filter)
{
    // Runs once per language; ScopedLang restores the language at the end of each pass.
    for (bool japanese : {false, true}) {
        ScopedLang lang(japanese);
        // The fixture's chooser outlives each Open, so filters is cleared to make front() this
        // pass's filter.
        chooser.filters.clear();
        Open({"/v/a.VOB", "/v/d.VOB"});
        dialog->List()->SetCurSel(1);
        chooser.files = {"/v/b.VOB", "/v/c.VOB"};
        // With row 1 (d) selected, b and c go in before it, in the order chosen.
        dialog->OnFileAdd();
        EXPECT_EQ(Items(), (QStringList{"/v/a.VOB", "/v/b.VOB", "/v/c.VOB", "/v/d.VOB"}));
        // The filter is pairs of label and pattern list, each ended by a pipe. The label shows the
        // extensions as the user sees them, the pattern list names them in upper case, and the
        // all-files label follows the language.
        EXPECT_EQ(
            chooser.filters.front(),
            QStringLiteral(
                "MPEG-2 "
                "(*.VOB;*.mpg;*.mpeg;*.ts;*.m2ts;*.mts;*.m2t)|*.VOB;*.MPG;*.MPEG;*.TS;*.M2TS;*.MTS;*.M2T|") +
                (japanese ? QStringLiteral("すべてのファイル  (*.*)|*.*|")
                          : QStringLiteral("all (*.*)|*.*|")));
        // With no selection the added file goes to the end.
        dialog->List()->SetCurSel(-1);
        chooser.files = {"/v/e.VOB"};
        dialog->OnFileAdd();
        EXPECT_EQ(Items().back(), QStringLiteral("/v/e.VOB"));
        // The Folder button label also follows the language and keeps the F accelerator.
        EXPECT_EQ(qobject_cast<QPushButton*>(dialog->GetDlgItem(CLISTDLG::kFolder))->text(),
                  japanese ? QStringLiteral("フォルダ(&F)") : QStringLiteral("Folder(&F)"));
    }
}

TEST_F(ListDlgTest, DeleteAndReset)
{
    Open({"1", "2", "3"});
    dialog->List()->SetCurSel(2);
    // Deleting the last row moves the selection to the new last row, 1.
    dialog->OnFileDelete();
    EXPECT_EQ(Items(), (QStringList{"1", "2"}));
    EXPECT_EQ(dialog->List()->GetCurSel(), 1);
    dialog->OnReset();
    EXPECT_TRUE(Items().isEmpty());
}

TEST(PathChooser, FiltersMatchBothCasesAndAllFilesTakesNamesWithoutADot)
{
    // Each label and pattern pair becomes one Qt filter: the label, then the patterns in
    // parentheses, each in lower then upper case. *.* becomes * so that names with no dot also
    // match.
    EXPECT_EQ(QtNameFilters(QStringLiteral("MPEG-2 (*.VOB;*.mpg)|*.VOB;*.MPG|all (*.*)|*.*|")),
              (QStringList{"MPEG-2 (*.VOB;*.mpg) (*.vob *.VOB *.mpg *.MPG)", "all (*.*) (*)"}));
    // A pattern given in lower case still comes out in both cases, lower first.
    EXPECT_EQ(QtNameFilters(QStringLiteral("ProjectFile(*.INI)|*.ini|")),
              QStringList{"ProjectFile(*.INI) (*.ini *.INI)"});
}

} // namespace
