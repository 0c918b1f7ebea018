// The list box, buttons, image combo box, title tip, memory surface and window list.
#include "ComboBoxImgEx.h"
#include "DragListBoxEx.h"
#include "ExtTitleTip.h"
#include "HWndList.h"
#include "LinkButton.h"
#include "MemCDC.h"

#include <QApplication>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

struct MoveCase {
    int selected;
    bool down;
    QStringList after;
    int selectedAfter;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << (c.down ? "down from " : "up from ") << c.selected;
}

class ListMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(ListMoves, SwapWithTheNeighbourAndKeepTheSelection)
{
    const MoveCase& c = GetParam();
    CDragListBoxEx list;
    for (const char* text : {"a", "b", "c"})
        list.AddString(QString::fromLatin1(text));
    list.SetCurSel(c.selected);
    if (c.down)
        list.MoveDown();
    else
        list.MoveUp();
    EXPECT_EQ(list.Texts(), c.after);
    EXPECT_EQ(list.GetCurSel(), c.selectedAfter);
}

const QStringList kAbc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

INSTANTIATE_TEST_SUITE_P(
    Cases, ListMoves,
    ::testing::Values(MoveCase{0, false, kAbc, 0}, MoveCase{2, true, kAbc, 2},
                      MoveCase{0, true, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}, 1},
                      MoveCase{2, false, {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}, 1},
                      MoveCase{-1, true, kAbc, -1}));

TEST(DragListBoxEx, DeletingSelectsTheItemThatTookThePlace)
{
    CDragListBoxEx list;
    for (const char* text : {"a", "b", "c"})
        list.AddString(QString::fromLatin1(text));
    list.SetCurSel(1);
    list.DeleteSelected();
    EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(list.GetCurSel(), 1);
    list.DeleteString(1); // the last: the new last is selected
    EXPECT_EQ(list.GetCurSel(), 0);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.DeleteString(0), -1);
}

TEST(DragListBoxEx, ExtentFollowsTheWidestTextThroughEveryChange)
{
    CDragListBoxEx list;
    QSignalSpy changes(&list, &CDragListBoxEx::itemsChanged);
    const QFontMetrics metrics(list.font());
    const QString wide = QStringLiteral("/a/much/longer/path/VTS_01_1.VOB");
    list.AddString(QStringLiteral("short"));
    list.InsertString(0, wide);
    EXPECT_EQ(list.HorizontalExtent(), metrics.horizontalAdvance(wide) + 5);
    list.SetCurSel(0);
    list.DeleteSelected();
    EXPECT_EQ(list.HorizontalExtent(), metrics.horizontalAdvance(QStringLiteral("short")) + 5);
    list.ResetContent();
    EXPECT_EQ(list.HorizontalExtent(), 5);
    EXPECT_EQ(changes.count(), 4);
}

TEST(DragListBoxEx, RowsAreStripedAndTheSelectionGreen)
{
    EXPECT_EQ(CDragListBoxEx::RowColor(0, false), QColor(220, 231, 245));
    EXPECT_EQ(CDragListBoxEx::RowColor(1, false), QColor(255, 255, 255));
    EXPECT_EQ(CDragListBoxEx::RowColor(4, false), QColor(220, 231, 245));
    EXPECT_EQ(CDragListBoxEx::RowColor(3, true), QColor(0, 255, 0));
}

class DropList : public CDragListBoxEx
{
  public:
    using CDragListBoxEx::dropEvent;
};

TEST(DragListBoxEx, DroppedFilesAreAddedAsPaths)
{
    DropList list;
    list.show();
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/v/A_1.VOB")), QUrl::fromLocalFile(QStringLiteral("/v/B.mpg"))});
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    list.dropEvent(&drop);
    EXPECT_EQ(list.Texts(), (QStringList{QStringLiteral("/v/A_1.VOB"), QStringLiteral("/v/B.mpg")}));
}

TEST(ExtTitleTip, ShowsOnlyTextThatDoesNotFitAndHidesOutsideTheItem)
{
    CDragListBoxEx list;
    list.resize(120, 100);
    list.show();
    CExtTitleTip* tip = list.TitleTip();
    EXPECT_FALSE(tip->Show(QRect(0, 0, 100, 16), QStringLiteral("ok")));
    EXPECT_TRUE(tip->Show(QRect(0, 0, 100, 16), QString(80, u'W')));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->height(), QFontMetrics(list.font()).height() + 3);
    tip->Track(QPoint(50, 8));
    EXPECT_TRUE(tip->isVisible());
    tip->Track(QPoint(50, 30));
    EXPECT_FALSE(tip->isVisible());
}

TEST(ExtTitleTip, LeavingTheListSidewaysOverTheTipHidesIt)
{
    CDragListBoxEx list;
    list.setGeometry(100, 100, 120, 100);
    list.AddString(QString(60, u'W'));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QRect item = list.visualRect(list.model()->index(0, 0));
    QTest::mouseMove(list.viewport(), QPoint(30, item.center().y()));
    CExtTitleTip* tip = list.TitleTip();
    ASSERT_TRUE(tip->isVisible()) << "the long text shows in the tip";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip));
    // Along the item, over the tip, past the list's right edge.
    const QPoint past = list.viewport()->mapToGlobal(QPoint(list.width() + 40, item.center().y()));
    ASSERT_TRUE(tip->geometry().contains(past));
    QTest::mouseMove(tip, tip->mapFromGlobal(past));
    EXPECT_FALSE(tip->isVisible());
}

TEST(LinkButton, TextColourFollowsPressAndHover)
{
    CColorButton button;
    button.SetColors(Qt::white, Qt::blue, Qt::red, Qt::magenta);
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::blue));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHover());
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::magenta));
    button.setDown(true);
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::red));
    button.setDown(false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::blue));
}

TEST(LinkButton, DrawsItsBackgroundAndText)
{
    CIconButton button;
    button.SetColors(QColor(255, 255, 255), QColor(0, 0, 0), Qt::red, Qt::red);
    button.setText(QStringLiteral("OK"));
    button.resize(80, 24);
    const QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixelColor(5, 5), QColor(255, 255, 255)); // inside the raised edge
    int dark = 0;
    for (int x = 20; x < 60; ++x)
        for (int y = 6; y < 18; ++y)
            dark += face.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 5); // the text is drawn
}

TEST(ComboBoxImgEx, ItemsCarryImagesOfTheList)
{
    CComboBoxImgEx combo;
    EXPECT_EQ(combo.iconSize(), QSize(16, 16));
    QPixmap red(32, 32);
    red.fill(Qt::red);
    EXPECT_EQ(combo.AddImage(QIcon(red)), 0);
    EXPECT_EQ(combo.AddImage(QIcon(red)), 1);
    combo.InsertItem(-1, QStringLiteral("first"), 1);
    combo.InsertItem(0, QStringLiteral("zeroth"), 7);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("zeroth"));
    EXPECT_EQ(combo.ItemImage(0), -1);
    EXPECT_EQ(combo.ItemImage(1), 1);
    EXPECT_FALSE(combo.itemIcon(1).isNull());
}

TEST(MemCDC, MasksAreAndedBothWays)
{
    CMemCDC memory;
    EXPECT_FALSE(memory.CreateCompatible(0, 10));
    ASSERT_TRUE(memory.CreateCompatible(4, 4));
    memory.Painter()->fillRect(0, 0, 4, 4, QColor(0xff, 0x0f, 0xf0));
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(QColor(0x0f, 0xff, 0x3c));
    memory.MaskFrom(other, QRect(0, 0, 4, 4), QRect(0, 0, 4, 4));
    EXPECT_EQ(memory.Image().pixelColor(1, 1), QColor(0x0f, 0x0f, 0x30));

    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(QColor(0xf0, 0xff, 0xff));
    {
        QPainter painter(&target);
        memory.MaskTo(painter, QRect(0, 0, 8, 8), QRect(0, 0, 4, 4)); // stretched
    }
    EXPECT_EQ(target.pixelColor(7, 7), QColor(0x00, 0x0f, 0x30));

    ASSERT_TRUE(memory.CreateMono(9, 3));
    EXPECT_EQ(memory.Image().size(), QSize(9, 3));
    EXPECT_EQ(memory.Image().format(), QImage::Format_Mono);
    memory.DeleteBitmap();
    EXPECT_TRUE(memory.Image().isNull());
    EXPECT_EQ(memory.Painter(), nullptr);
}

TEST(HWndList, CollectsTheTopLevelWindows)
{
    QWidget a, b;
    CHWndList list;
    CHWndList::EnumWindows(&CHWndList::Add, &list);
    bool foundA = false, foundB = false;
    for (int i = 0; i < list.GetSize(); ++i) {
        foundA = foundA || list.GetAt(i) == &a;
        foundB = foundB || list.GetAt(i) == &b;
    }
    EXPECT_TRUE(foundA);
    EXPECT_TRUE(foundB);
}

} // namespace
