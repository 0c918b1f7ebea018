// The wizard offscreen: pages in order with their headers, the source list, the stored folders and
// output kind, and the last page asking for the settings and writing the projects.
#include "AppProfile.h"
#include "ListBoxEx.h"
#include "Pages.h"
#include "PlandeckFakes.h"
#include "Sheet.h"
#include "WizardArt.h"

#include "ExtTitleTip.h"
#include "FakeChooser.h"
#include "ScopedLang.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

class WizardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* key : {CSheet::kEncFolderKey, CSheet::kIniFolderKey})
            WriteProfileString(CSheet::kSection, key, dir.filePath("unused").toStdString());
        WriteProfileInt(CSheet::kSection, CSheet::kKindKey, CSheet::kOutWmv);
        QDir().mkpath(dir.filePath("enc"));
        QDir().mkpath(dir.filePath("prj"));
    }
    std::unique_ptr<CSheet> Open()
    {
        auto sheet = std::make_unique<CSheet>(dialogs, chooser, WizardWatermark(), WizardHeader());
        sheet->show();
        return sheet;
    }
    template <typename Page> Page* Current(CSheet& sheet) { return qobject_cast<Page*>(sheet.currentPage()); }
    // Runs through pages 1 to 5 with three sources, both folders chosen and the given kind.
    void FillUpToPage5(CSheet& sheet, int kind)
    {
        ::FillUpToPage5(sheet, chooser, {"/dvd/a.vob", "/dvd/b.vob", "/dvd/c.vob"}, dir.filePath("enc"), kind,
                        dir.filePath("prj"));
    }
    QStringList Projects() const { return QDir(dir.filePath("prj")).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    FakeEncoderUi dialogs;
    FakeAudioChooser audio;
    FakeChooser chooser;
};

TEST_F(WizardTest, PagesComeInOrderWithHeadersOnlyOnTheInnerOnes)
{
    ScopedLang japanese(true);
    auto sheet = Open();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Vistrel専用プロジェクトファイル作成ソフト"));
    const QList<int> ids = sheet->pageIds();
    ASSERT_EQ(ids.size(), 6);
    const int templates[] = {130, 102, 103, 104, 105, 106};
    const char* titles[] = {"", "変換したいファイル", "出力先", "エンコードの種類", "出力先", ""};
    const char* subTitles[] = {"",
                               "リストに追加してください",
                               "エンコしたファイルの出力先パスを指定してください",
                               "AVI、WMV、MP4/MKVのどれかを選択してください",
                               "プロジェクトファイルの出力先パスを指定してください",
                               ""};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QWizardPage* page = sheet->page(ids[i]);
        EXPECT_EQ(page->property("templateId").toInt(), templates[i]);
        EXPECT_EQ(page->title(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(page->subTitle(), QString::fromUtf8(subTitles[i]));
        EXPECT_EQ(page->pixmap(QWizard::WatermarkPixmap).isNull(), i != 0 && i != 5);
    }
    EXPECT_FALSE(sheet->button(QWizard::BackButton)->isVisible());
    EXPECT_FALSE(sheet->button(QWizard::HelpButton)->isVisible());
}

// Every text a page shows: header, labels, buttons.
QStringList PageTexts(QWizardPage* page)
{
    QStringList texts{page->title(), page->subTitle()};
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>())
        texts << button->text();
    return texts;
}

TEST_F(WizardTest, EveryPageSpeaksTheLanguageOfTheRuleAndNamesVistrel)
{
    static const QRegularExpression japaneseScript(
        QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        ScopedLang lang(japanese);
        auto sheet = Open();
        EXPECT_EQ(sheet->windowTitle(), japanese ? QStringLiteral("Vistrel専用プロジェクトファイル作成ソフト")
                                                 : QStringLiteral("Project File Maker for Vistrel"));
        QStringList texts{sheet->windowTitle()};
        for (QWizard::WizardButton button :
             {QWizard::BackButton, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton})
            texts << sheet->buttonText(button);
        QStringList pageTexts;
        for (int id : sheet->pageIds())
            pageTexts << PageTexts(sheet->page(id));
        EXPECT_TRUE(pageTexts.join(u'\n').contains(QStringLiteral("Vistrel")));
        texts << pageTexts;
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QStringLiteral("Morvane"))) << qPrintable(text);
            if (!japanese) {
                EXPECT_FALSE(japaneseScript.match(text).hasMatch()) << qPrintable(text);
            }
        }
        EXPECT_EQ(sheet->page(sheet->pageIds()[1])->title(),
                  japanese ? QStringLiteral("変換したいファイル") : QStringLiteral("Files to convert"));
        EXPECT_EQ(sheet->buttonText(QWizard::NextButton),
                  japanese ? QStringLiteral("次へ(&N) >") : QStringLiteral("&Next >"));
    }
}

TEST_F(WizardTest, TypedFolderIsCheckedOnNextAndTakenWhenItCanHoldTheFiles)
{
    ScopedLang english(false);
    auto sheet = Open();
    sheet->next();
    chooser.files = {"/dvd/a.vob"};
    Current<C1PlandeckDlg>(*sheet)->OnAdd();
    sheet->next();
    C2EncFolderDlg* page = Current<C2EncFolderDlg>(*sheet);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Edit()->isReadOnly());
    QAbstractButton* next = sheet->button(QWizard::NextButton);
    const QString typed = dir.filePath("typed");
    struct Case {
        QString folder;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {dir.filePath("missing"), "The folder does not exist: " + dir.filePath("missing")},
        {"", "The folder does not exist: "},
        {"/proc", "The folder cannot be written: /proc"},
        {typed, ""},
    };
    QDir().mkpath(typed);
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.folder));
        page->Edit()->selectAll();
        QTest::keyClick(page->Edit(), Qt::Key_Delete);
        QTest::keyClicks(page->Edit(), c.folder);
        QTest::mouseClick(next, Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_NE(sheet->currentPage(), page);
            EXPECT_TRUE(page->Problem()->isHidden());
        } else {
            EXPECT_EQ(sheet->currentPage(), page);
            EXPECT_TRUE(page->Problem()->isVisible());
            EXPECT_EQ(page->Problem()->text(), c.message);
        }
    }
    EXPECT_EQ(sheet->Job().encodeFolder, typed);
    EXPECT_EQ(GetProfileString("data", "ENC_FOLDER", ""), typed.toStdString());
}

TEST_F(WizardTest, WmvRunWritesOneProjectPerSourceAndOffersFinish)
{
    auto sheet = Open();
    FillUpToPage5(*sheet, CSheet::kOutWmv);
    sheet->next();
    auto* end = Current<C5EndDlg>(*sheet);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(dialogs.wmvShown, 1);
    EXPECT_EQ(dialogs.aviShown, 0);
    EXPECT_TRUE(end->Written());
    EXPECT_EQ(end->ProjectsWritten(), 3);
    EXPECT_TRUE(sheet->button(QWizard::FinishButton)->isEnabled());
    EXPECT_EQ(Projects(), (QStringList{"0000_a.ini", "0001_b.ini", "0002_c.ini"}));
    // The settings chosen in the dialog went into the projects.
    const QString text = [&] {
        QFile f(dir.filePath("prj/0001_b.ini"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }();
    EXPECT_TRUE(text.contains("WMV_VER=2"));
    EXPECT_TRUE(text.contains("WMV8=7"));
    EXPECT_TRUE(text.contains("DST_NAME=" + dir.filePath("enc") + "/0001_b.wmv"));
}

TEST_F(WizardTest, AviRunAsksCodecAndAudioAndWritesTheSideFiles)
{
    auto sheet = Open();
    FillUpToPage5(*sheet, CSheet::kOutAvi);
    sheet->next();
    EXPECT_EQ(dialogs.aviShown, 1);
    EXPECT_EQ(dialogs.lastFormat.biWidth, 720);
    EXPECT_EQ(dialogs.lastFormat.biHeight, 480);
    EXPECT_EQ(dialogs.lastFormat.biBitCount, 24);
    EXPECT_EQ(dialogs.lastFormat.biPlanes, 1);
    EXPECT_EQ(dialogs.lastFormat.biSizeImage, 1036800u);
    EXPECT_EQ(audio.shown, 1);
    EXPECT_EQ(Projects(),
              (QStringList{"0000_a.ini", "0001_b.ini", "0002_c.ini", "Audio.iniVid", "Video.iniVid"}));
    EXPECT_EQ(QFile(dir.filePath("prj/Video.iniVid")).size(), static_cast<qint64>(dialogs.state.size()));
    QFile audioSide(dir.filePath("prj/Audio.iniVid"));
    ASSERT_TRUE(audioSide.open(QIODevice::ReadOnly));
    const QByteArray bytes = audioSide.readAll();
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.end()), audio.chosen);
}

TEST_F(WizardTest, CancelledSettingsWriteNothingAndBackAndNextRetries)
{
    struct Case {
        int kind;
        bool dialogOk;
        bool audioOk;
    };
    for (const Case c : {Case{CSheet::kOutWmv, false, true}, Case{CSheet::kOutAvi, false, true},
                         Case{CSheet::kOutAvi, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.kind << c.dialogOk << c.audioOk);
        for (const QString& f : Projects())
            QFile::remove(dir.filePath("prj/" + f));
        auto sheet = Open();
        FillUpToPage5(*sheet, c.kind);
        dialogs.ok = c.dialogOk;
        audio.ok = c.audioOk;
        sheet->next();
        EXPECT_FALSE(Current<C5EndDlg>(*sheet)->Written());
        EXPECT_FALSE(sheet->button(QWizard::FinishButton)->isEnabled());
        EXPECT_TRUE(Projects().isEmpty());
        dialogs.ok = audio.ok = true;
        sheet->back();
        sheet->next();
        EXPECT_TRUE(Current<C5EndDlg>(*sheet)->Written());
        EXPECT_EQ(Projects().size(), c.kind == CSheet::kOutAvi ? 5 : 3);
    }
}

TEST_F(WizardTest, ReopeningShowsTheFoldersAndKindChosenLastTime)
{
    {
        auto sheet = Open();
        FillUpToPage5(*sheet, CSheet::kOutAvi);
    }
    auto sheet = Open();
    sheet->next();
    sheet->next();
    EXPECT_EQ(Current<C2EncFolderDlg>(*sheet)->Edit()->text(), dir.filePath("enc"));
    EXPECT_EQ(sheet->Job().encodeFolder, dir.filePath("enc"));
    sheet->next();
    EXPECT_TRUE(Current<C3ChoseAVIWMV>(*sheet)->Radio(CSheet::kOutAvi)->isChecked());
    EXPECT_EQ(sheet->OutputKind(), CSheet::kOutAvi);
    sheet->next();
    EXPECT_EQ(sheet->Job().projectFolder, dir.filePath("prj"));
    EXPECT_EQ(GetProfileInt("data", "AVIWMV", -1), CSheet::kOutAvi);
}

TEST_F(WizardTest, WithoutStoredChoicesTheFoldersAreTheHomeFolderAndWmvAndAreUsedWithoutBrowsing)
{
    SetApplicationProfile("ZELT", "PlandeckFresh");
    const QString home = QDir::homePath();
    {
        auto sheet = Open();
        sheet->next();
        chooser.files = {"/dvd/title.vob"};
        Current<C1PlandeckDlg>(*sheet)->OnAdd();
        sheet->next();
        EXPECT_EQ(Current<C2EncFolderDlg>(*sheet)->Edit()->text(), home);
        sheet->next();
        EXPECT_TRUE(Current<C3ChoseAVIWMV>(*sheet)->Radio(CSheet::kOutWmv)->isChecked());
        sheet->next();
        EXPECT_EQ(sheet->Job().encodeFolder, home);
        EXPECT_EQ(sheet->Job().projectFolder, home);
        EXPECT_EQ(sheet->OutputKind(), CSheet::kOutWmv);
        // Not browsing and not clicking stores nothing.
        EXPECT_EQ(GetProfileString("data", "ENC_FOLDER", "none"), "none");
        EXPECT_EQ(GetProfileInt("data", "AVIWMV", -1), -1);
    }
    SetApplicationProfile("ZELT", "Vistrel");
}

TEST_F(WizardTest, SourceListTakesAddedAndDroppedFilesAndDeletes)
{
    auto sheet = Open();
    sheet->next();
    auto* page = Current<C1PlandeckDlg>(*sheet);
    chooser.files = {"/dvd/a.vob", "/dvd/d.vob"};
    page->OnAdd();
    EXPECT_TRUE(chooser.filters.front().startsWith(QStringLiteral(
        "MPEG-2 (*.VOB;*.mpg;*.mpeg;*.ts;*.m2ts;*.mts;*.m2t)|*.VOB;*.MPG;*.MPEG;*.TS;*.M2TS;*.MTS;*.M2T|")));
    page->List()->setCurrentRow(1);
    chooser.files = {"/dvd/b.vob", "/dvd/c.vob"};
    page->OnAdd();
    EXPECT_EQ(sheet->Job().sources, (QStringList{"/dvd/a.vob", "/dvd/b.vob", "/dvd/c.vob", "/dvd/d.vob"}));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/drop/e.vob")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(page)->event(&drop);
    // Onto the list as the drag manager delivers it: the viewport takes the enter, then the drop.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page->List()->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QApplication::sendEvent(page->List()->viewport(), &drop);
    EXPECT_EQ(sheet->Job().sources.mid(4), (QStringList{"/drop/e.vob", "/drop/e.vob"}));

    page->List()->setCurrentRow(0);
    page->OnDelete();
    EXPECT_EQ(sheet->Job().sources.front(), QStringLiteral("/dvd/b.vob"));
    const int extent = page->List()->HorizontalExtent();
    page->List()->AddString(QString(300, QLatin1Char('x')));
    EXPECT_GT(page->List()->HorizontalExtent(), extent);
}

TEST_F(WizardTest, LongItemsShowTheirFullTextInATipWhileTheMouseRestsOnThem)
{
    auto sheet = Open();
    sheet->next();
    CListBoxEx* list = Current<C1PlandeckDlg>(*sheet)->List();
    list->AddString(QStringLiteral("/dvd/a.vob"));
    const QString longPath =
        QStringLiteral("/media/") + QString(200, QLatin1Char('x')) + QStringLiteral("/b.vob");
    list->AddString(longPath);
    QApplication::processEvents();
    struct Case {
        int row;
        bool shown;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.row);
        list->TitleTip()->hide();
        const QPoint at = list->visualRect(list->model()->index(c.row, 0)).center();
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        EXPECT_EQ(list->TitleTip()->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(list->TitleTip()->Text(), longPath);
        }
    }
}

TEST_F(WizardTest, LeftButtonMovesOverTheSheetOrAPageDragTheWindow)
{
    auto sheet = Open();
    sheet->move(100, 100);
    QApplication::processEvents();
    for (QWidget* target :
         {static_cast<QWidget*>(sheet.get()), static_cast<QWidget*>(sheet->currentPage())}) {
        SCOPED_TRACE(target->metaObject()->className());
        const QPoint before = sheet->frameGeometry().topLeft();
        const QPoint grip(10, 10);
        const QPoint global = target->mapToGlobal(grip);
        QMouseEvent press(QEvent::MouseButtonPress, grip, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 20), global + QPoint(30, 20), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, grip + QPoint(30, 20), global + QPoint(30, 20),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        EXPECT_EQ(sheet->frameGeometry().topLeft(), before + QPoint(30, 20));
    }
}

} // namespace
