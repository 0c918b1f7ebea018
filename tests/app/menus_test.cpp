// The menus in both languages, the toolbar, the accelerators and the status bar.
#include "AppProfile.h"
#include "CommandIds.h"
#include "FrameFixture.h"
#include "FrameTables.h"
#include "Lang.h"
#include "QtPrinters.h"
#include "StringTable.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{

// Dump of the left menu bar. Titles are unindented; entries are indented two spaces per level. An
// item is its command id, its text, and a tab before any shortcut; "-" is a separator and "> "
// opens a submenu.
const char* const kEnglishLeft = R"(File(&F)
  57601 Open(&O)...	Ctrl+O
  32850 Open By List...(&L)	Ctrl+L
  -
  57634 Copy(&C)	Ctrl+C
  57603 Save Image...(&S)
  -
  > Batting (AVI/WMV only)
    32856 Save Project File...	Ctrl+D
    32855 Bat Encode...	Ctrl+E
  -
  57616 Recent File
  -
  57665 Exit(&X)
Play(&C)
  32791 Play	Ctrl+P
  32793 Pause	Space
  32740 Next Frame	Ctrl+->
  32792 Stop	Ctrl+S
  -
  32742 Move to Start
  -
  32743 Front I-Frame	<-
  32741 Next I-Frame	->
Output Setting(&O)
  32734 Output AVI , when playing
  32735 Output WMV, when playing
  32794 Output MP4/MKV, when playing
  -
  32732 Output JPG, when playing
  32733 Output BMP, when playing
  32736 Output TIF, when playing
  32737 Output PNG, when playing
  -
  32738 Setting...
Filter(&K)
  > Interlace release
    32761 No	Ctrl+0
    32762 Odd	Ctrl+1
    32763 Even	Ctrl+2
    32764 Doubling	Ctrl+3
    32765 Automatic (interlaced only)	Ctrl+4
    32766 Each field (double rate)	Ctrl+5
  -
  32731 Clipping + Resize...	Ctrl+R
  -
  32862 4/5 fps
  32860 Luminance
Range Setting(&A)
  32802 Play in Specific range
  -
  32800 This frame is set to the start frame
  32801 This frame is set to the end frame
  32805 The range is set to the whole
  -
  32803 It moves to the start frame
  32804 It moves to the end frame
Track for extraction(&N)
  32818 Track1
  32819 Track2
  32820 Track3
  32821 Track4
  32822 Track5
  32823 Track6
  32824 Track7
  32825 Track8
  -
  32826 No
Audio Extraction(&S)
  32815 Audio extraction Start)";

// Dump of the right-hand bar, which the English menu test expects to be the left bar's top-right
// corner widget.
const char* const kEnglishRight = R"(Other(&T)
  32750 File Information...	Ctrl+I
  32840 Display of former picture...	Ctrl+V
  -
  > Task priority
    32780 High
    32781 Normal
    32782 Low
  -
  > Preview
    32811 All
    32810 thins
    32809 No
  > Preview magnification
    32776 400%
    32775 200%
    32774 150%
    32773 100%
    32772 50%
    32771 25%
  -
  > View(&V)
    59392 Toolbar(&T)
    59393 Status bar(&S)
    32777 Fit Preview to Window(&F)
    -
    > Skin(&A)
      40001 Windows 2000(&2)
      40002 Office XP(&X)
      40003 Windows XP(&W)
      40004 Office 2003(&3)
      40005 Visual Studio .NET 2005(&5)
      > Office 2007(&7)
        40006 Blue(&B)
        40007 Black(&L)
        40008 Silver(&S)
        40009 Aqua(&A)
  -
  > Language(&G)
    32871 Japanese(&J)
    32872 English(&E)
    32870 Follow the System(&S)
  > Threads(&T)
    32873 One per Core(&C)
    32874 1
    32875 2
    32876 4
    32877 8
Help(&H)
  57670 Help	F1
  -
  57664 Vistrel Version Info(&A)...)";

QStringList Lines(const char* text)
{
    // The raw strings end without a newline, so the split leaves no empty last line to compare.
    return QString::fromUtf8(text).split(u'\n');
}

// The ids of a dump, in order.
QList<int> Ids(const QStringList& dump)
{
    QList<int> ids;
    for (const QString& line : dump) {
        bool ok = false;
        // Only a first word that parses as a number is kept, so titles, "-" separators and "> "
        // submenu lines add nothing.
        const int id = line.trimmed().section(u' ', 0, 0).toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Each dump must match its expected text line for line, including order, separators and shortcuts.
TEST(Menus, EnglishMenu129EveryTitleItemAndSeparator)
{
    FrameFixture f(false);
    EXPECT_EQ(f.frame->MenuResourceId(), 129);
    EXPECT_EQ(DumpBar(f.frame->menuBar()), Lines(kEnglishLeft));
    EXPECT_EQ(DumpBar(f.frame->RightMenuBar()), Lines(kEnglishRight));
    EXPECT_EQ(f.frame->menuBar()->cornerWidget(Qt::TopRightCorner), f.frame->RightMenuBar());
}

TEST(Menus, JapaneseMenu128HasTheSameCommandsAndASecondTrackList)
{
    QStringList english;
    {
        FrameFixture f(false);
        english = DumpBar(f.frame->menuBar()) + DumpBar(f.frame->RightMenuBar());
    }
    FrameFixture f(true);
    EXPECT_EQ(f.frame->MenuResourceId(), 128);
    const QStringList left = DumpBar(f.frame->menuBar());
    const QStringList right = DumpBar(f.frame->RightMenuBar());
    QStringList titles;
    // Only the top-level titles start without a space, so this keeps exactly the nine titles of
    // both bars.
    for (const QString& line : left + right)
        if (!line.startsWith(u' '))
            titles << line;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ファイル(&F)"), QStringLiteral("再生(&C)"),
                                   QStringLiteral("出力設定(&O)"), QStringLiteral("フィルター(&K)"),
                                   QStringLiteral("範囲設定(&A)"), QStringLiteral("音声トラック(&N)"),
                                   QStringLiteral("音声抽出(&S)"), QStringLiteral("その他(&T)"),
                                   QStringLiteral("ヘルプ(&H)")}));

    const qsizetype audio = left.indexOf(QStringLiteral("音声抽出(&S)"));
    ASSERT_GE(audio, 0);
    // The Japanese audio extraction menu holds the start item at 0 and a submenu at 2. The submenu
    // repeats the nine track ids, "No" included, from the track menu above it; 13 lines is enough
    // room for that layout.
    const QStringList audioMenu = left.mid(audio + 1);
    ASSERT_GE(audioMenu.size(), 13);
    EXPECT_EQ(audioMenu[0], QStringLiteral("  32815 音声抽出開始(&A)"));
    EXPECT_EQ(audioMenu[2], QStringLiteral("  > 対象音声トラック(&N)"));
    EXPECT_EQ(Ids(audioMenu.mid(3)),
              (QList<int>{32818, 32819, 32820, 32821, 32822, 32823, 32824, 32825, 32826}));

    // The same commands in the same order, the copied track list aside; every text translated.
    QList<int> japaneseIds = Ids(left.mid(0, audio + 2)) + Ids(right);
    EXPECT_EQ(japaneseIds, Ids(english));
    // An empty line would mean an entry whose text was never translated.
    for (const QString& line : left + right)
        EXPECT_FALSE(line.trimmed().isEmpty());
    EXPECT_EQ(DumpBar(f.frame->RightMenuBar()).first(), QStringLiteral("その他(&T)"));
}

TEST(Menus, TablesParseWithoutFaults)
{
    for (int id : {128, 129})
        EXPECT_FALSE(LoadMenuResource(id).empty()) << id;
    QString error;
    // A parse fault is reported with its line number. A MENUITEM without a numeric id is one such
    // fault, and so is RIGHT on a nested popup.
    ParseMenuTable(QStringLiteral("POPUP \"a\"\nMENUITEM x \"b\"\nEND\n"), &error);
    EXPECT_EQ(error, QStringLiteral("line 2: MENUITEM needs an id and a quoted text"));
    error.clear();
    ParseMenuTable(QStringLiteral("POPUP \"a\"\nPOPUP \"b\" RIGHT\nEND\nEND\n"), &error);
    EXPECT_EQ(error, QStringLiteral("line 2: RIGHT only on a top-level popup"));
    error.clear();
    const auto nodes =
        ParseMenuTable(QStringLiteral("POPUP \"q\\\"x\\\\\" RIGHT\n MENUITEM 7 \"a\\tb\"\nEND\n"), &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].text, QStringLiteral("q\"x\\"));
    EXPECT_TRUE(nodes[0].rightAligned);
    EXPECT_EQ(nodes[0].children[0].text, QStringLiteral("a\tb"));
}

// The texts of the given menus and of the string tables (only the English ones, the even ids, when
// asked).
QStringList MenuAndTableTexts(std::initializer_list<int> menuIds, bool englishOnly)
{
    QStringList texts;
    // std::function rather than a plain lambda, because the lambda calls itself for each child
    // list.
    const std::function<void(const std::vector<CMenuNode>&)> collect =
        [&](const std::vector<CMenuNode>& nodes) {
            for (const CMenuNode& node : nodes) {
                texts << node.text;
                collect(node.children);
            }
        };
    for (int id : menuIds)
        collect(LoadMenuResource(id));
    CStringTable table;
    table.AddResourceFolder(QStringLiteral(":/strings"));
    // Only string-table ids above 40000 are gathered; with englishOnly, odd ids are skipped as
    // well.
    for (int id : table.Ids())
        if ((!englishOnly || id % 2 == 0) && id > 40000)
            texts << table.Text(id);
    return texts;
}

TEST(EnglishTexts, NoDamagedCharactersOrStrayQuotes)
{
    const QStringList texts = MenuAndTableTexts({129, 141}, true);
    ASSERT_GT(texts.size(), 200);
    // A character the English tables cannot hold came out as '?' glued between two letters, and a
    // stray quote closes nothing.
    static const QRegularExpression damaged(QStringLiteral("[A-Za-z]\\?[A-Za-z]|[^\\x{0009}-\\x{007e}]"));
    for (const QString& text : texts) {
        EXPECT_FALSE(damaged.match(text).hasMatch()) << qPrintable(text);
        EXPECT_EQ(text.count(u'"') % 2, 0) << qPrintable(text);
    }
}

// The Japanese texts quote English names too, so the known misspellings are looked for in every
// language's menus and tables.
TEST(AllTexts, NoKnownMisspellings)
{
    const QStringList texts = MenuAndTableTexts({128, 129, 140, 141}, false);
    ASSERT_GT(texts.size(), 400);
    // Matched without regard to case, so a capitalised or all-caps misspelling is caught too.
    static const char* const misspelt[] = {"Infomation", "Recient",    "Positoin", "Edior",     "Pixl",
                                           "Aduio",      "Decodeding", "Encorded", "Specifical"};
    for (const QString& text : texts)
        for (const char* word : misspelt)
            EXPECT_FALSE(text.contains(QLatin1String(word), Qt::CaseInsensitive)) << qPrintable(text);
}

TEST(Toolbar, ButtonsInOrderWithTitleAndCustomizeButton)
{
    // 0 stands for a separator. The same order and ids are required in both languages.
    const QList<int> expected = {57601, 57603, 0, 57634, 0,     32791, 32793, 32792, 0,
                                 32743, 32741, 0, 32734, 32735, 32794, 0,     32732, 32733,
                                 32736, 32737, 0, 32738, 32731, 32750, 0,     57670};
    for (bool japanese : {false, true}) {
        FrameFixture f(japanese);
        QList<int> ids;
        for (const QAction* action : f.frame->MainToolBar()->actions()) {
            // Widget actions are not command buttons, so they are left out of the id list.
            if (qobject_cast<const QWidgetAction*>(action))
                continue;
            ids << (action->isSeparator() ? 0 : action->property("commandId").toInt());
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->icon().isNull()) << ids.last();
            }
        }
        EXPECT_EQ(ids, expected);
        EXPECT_EQ(f.frame->MainToolBar()->windowTitle(),
                  japanese ? QStringLiteral(" 標準") : QStringLiteral("Default"));
        ASSERT_NE(f.frame->CustomizeButton(), nullptr);
        // The customize button's menu must hold the customize command first; value(0) gives null
        // on an empty menu, which the next check catches.
        const QAction* customize = f.frame->CustomizeButton()->menu()->actions().value(0);
        ASSERT_NE(customize, nullptr);
        EXPECT_EQ(customize->property("commandId").toInt(), cmd::kCustomize);
        EXPECT_EQ(customize->text(),
                  japanese ? QStringLiteral("カスタマイズ") : QStringLiteral(" Customize"));
    }
}

struct AccelRow {
    const char* key;
    int id;
};

// 23 key bindings, which the next test also expects to be the total count of shortcuts in the
// frame.
const AccelRow kAccelerators[] = {
    {"Ctrl+0", 32761}, {"Ctrl+1", 32762}, {"Ctrl+2", 32763},    {"Ctrl+3", 32764},  {"Ctrl+4", 32765},
    {"Ctrl+5", 32766}, {"Ctrl+C", 57634}, {"Ctrl+D", 32856},    {"Ctrl+E", 32855},  {"Ctrl+I", 32750},
    {"Ctrl+L", 32850}, {"Ctrl+O", 57601}, {"Space", 32793},     {"Ctrl+P", 32791},  {"Ctrl+R", 32731},
    {"Ctrl+S", 32792}, {"Ctrl+V", 32840}, {"Ctrl+Down", 61451}, {"Ctrl+Up", 61450}, {"F1", 57670},
    {"Left", 32743},   {"Right", 32741},  {"Ctrl+Right", 32740}};

TEST(Accelerators, BothLanguagesHaveTheTable)
{
    for (bool japanese : {false, true}) {
        FrameFixture f(japanese);
        int bound = 0;
        for (const QAction* action : f.frame->findChildren<QAction*>())
            bound += static_cast<int>(action->shortcuts().size());
        // Counting every shortcut on every action catches an extra binding that the per-row checks
        // below would not see.
        EXPECT_EQ(bound, 23);
        for (const AccelRow& row : kAccelerators) {
            const QAction* action = f.frame->Action(row.id);
            ASSERT_NE(action, nullptr) << row.id;
            EXPECT_TRUE(action->shortcuts().contains(QKeySequence(QString::fromLatin1(row.key))))
                << row.key << " -> " << row.id << (japanese ? " (Japanese)" : " (English)");
        }
    }
}

TEST(Accelerators, KeysRunTheViewsCommands)
{
    FrameFixture f(false);
    // known holds the commands the fake view handles; UpdateCommandUI enables only those actions,
    // so a disabled key must not reach ran.
    f.view.known = {32791, 32793, 32743, 32740, 61451, 32766};
    f.frame->UpdateCommandUI();
    f.frame->show();
    // Key clicks go to the active window, so the frame must be shown and active before any key is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.frame.get()));
    QTest::keyClick(f.frame.get(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_Space);
    QTest::keyClick(f.frame.get(), Qt::Key_Left);
    QTest::keyClick(f.frame.get(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_5, Qt::ControlModifier);
    QTest::keyClick(f.frame.get(), Qt::Key_S, Qt::ControlModifier); // Stop: unknown to this view, disabled
    EXPECT_EQ(f.view.ran, (QList<int>{32791, 32793, 32743, 32740, 61451, 32766}));
}

TEST(StatusBar, IdleTextPaneWidthsAndStatusInfo)
{
    FrameFixture f(false);
    EXPECT_EQ(f.frame->StatusPane(0)->text(), QStringLiteral("Are You Ready?"));
    EXPECT_EQ(f.frame->StatusPane(1)->width(), 250);
    EXPECT_EQ(f.frame->StatusPane(2)->width(), 50);
    // The quality is right-aligned in three characters: 7 gives "  7" and 100 gives "100".
    const std::pair<int, const char*> qualities[] = {{7, "  7"}, {75, " 75"}, {100, "100"}};
    for (const auto& [quality, text] : qualities) {
        f.frame->SetStatusInfo(QStringLiteral("/home/me/out"), quality);
        EXPECT_EQ(f.frame->StatusPane(1)->text(), QStringLiteral("/home/me/out"));
        EXPECT_EQ(f.frame->StatusPane(2)->text(), QString::fromLatin1(text));
    }
}

TEST(Frame, StartsAt760By675WithAnEmptyViewArea)
{
    // Zero width and height in the profile make the frame use its starting size. The width is
    // widened if the menu bar's size hint needs more than 760.
    WriteProfileValues({{CMainFrame::kSizeSection, CMainFrame::kWidthKey, 0u},
                        {CMainFrame::kSizeSection, CMainFrame::kHeightKey, 0u}});
    FrameFixture f(false);
    EXPECT_EQ(f.frame->size(), QSize(std::max(760, f.frame->menuBar()->sizeHint().width()), 675));
    EXPECT_EQ(f.frame->windowTitle(), QStringLiteral("Vistrel"));
    ASSERT_NE(f.frame->ViewArea(), nullptr);
    EXPECT_EQ(f.frame->ViewArea()->objectName(), QStringLiteral("viewArea"));
    // AttachView replaces the empty view area, so the attached widget becomes both the central
    // widget and the ViewArea.
    auto* widget = new QWidget;
    f.frame->AttachView(&f.view, widget);
    EXPECT_EQ(f.frame->centralWidget(), widget);
    EXPECT_EQ(f.frame->ViewArea(), widget);
}

TEST(Frame, OpensWithEveryMenuTitleOnTheBarInBothLanguagesAndKeepsTheSizeTheUserGaveIt)
{
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        WriteProfileValues({{CMainFrame::kSizeSection, CMainFrame::kWidthKey, 0u},
                            {CMainFrame::kSizeSection, CMainFrame::kHeightKey, 0u}});
        {
            FrameFixture f(japanese);
            f.frame->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
            EXPECT_GE(f.frame->width(), 760);
            EXPECT_EQ(f.frame->height(), 675);
            // No title folds behind the bar's extension button "»".
            for (QMenuBar* bar : {f.frame->menuBar(), f.frame->RightMenuBar()}) {
                // The bar creates its extension button when titles might overflow; it must stay
                // hidden so that every title shows.
                auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
                ASSERT_NE(extension, nullptr);
                EXPECT_FALSE(extension->isVisible());
            }
            // The size the user sets is saved when the frame closes, and the next frame in the
            // same language starts at it.
            f.frame->resize(1000, 720);
            EXPECT_TRUE(f.frame->close());
        }
        FrameFixture again(japanese);
        EXPECT_EQ(again.frame->size(), QSize(1000, 720));
    }
    // Resets the stored size so later tests again start at the default size.
    WriteProfileValues({{CMainFrame::kSizeSection, CMainFrame::kWidthKey, 0u},
                        {CMainFrame::kSizeSection, CMainFrame::kHeightKey, 0u}});
}

} // namespace
