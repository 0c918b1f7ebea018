// The output settings dialog and its folder browser driven offscreen: the quality correction, the
// interval check, what OK and cancel hand back, "Setting.ini", the nested volume dialog and the
// texts of both languages.
#include "AppProfile.h"
#include "Browse.h"
#include "DialogDriver.h"
#include "DialogRunners.h"
#include "HOZON.h"
#include "RegPos.h"
#include "ScopedLang.h"
#include "Volume.h"
#include "ui_CHOZON.h"
#include "ui_CVolume.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// SetUp points the record's output folder at a fresh temporary directory that also holds
// Setting.ini. TearDown restores the working directory saved in SetUp, so a directory change made
// during one test cannot affect the next.
class OutputSettingsDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_cwd = QDir::currentPath();
        iniPath = m_folder.filePath(QStringLiteral("Setting.ini")).toStdString();
        record.m_strHozon = m_folder.path().toStdWString();
    }
    void TearDown() override { QDir::setCurrent(m_cwd); }
    // The record is copied into m_info after construction but before show, so the fields are
    // filled from it when the dialog appears.
    void Open()
    {
        dialog = std::make_unique<CHOZON>(nullptr, iniPath);
        dialog->m_info = record;
        dialog->show();
        ui = dialog->Form();
    }
    // Creates the subfolder first, so the dialog is always given a folder that exists.
    QString Folder(const QString& name) const
    {
        QDir(m_folder.path()).mkpath(name);
        return m_folder.filePath(name);
    }

    QTemporaryDir m_folder;
    QString m_cwd;
    std::string iniPath;
    CInfo record{FALSE};
    std::unique_ptr<CHOZON> dialog;
    Ui::CHOZON* ui = nullptr;
};

// Quality is clamped to 1..100 while typing: "0" shows 1, and "250" shows 100. The last value
// typed is 1, so OK stores 1.
TEST_F(OutputSettingsDialog, QualityIsCorrectedWhileTyping)
{
    Open();
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"250", "100"}, {"55", "55"}, {"100", "100"}, {"101", "100"}, {"1", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver::Type(ui->qualityEdit, QString::fromLatin1(c.typed));
        EXPECT_EQ(driver::Text(ui->qualityEdit), QString::fromLatin1(c.shown));
    }
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(dialog->m_info.m_nQuality, 1);
}

// Interlace index 2 is shown as "Even" and exists mode 1 as "Automatic enhancing". Before anything
// is saved, the position edit shows "ZELT". OK reads every field back into m_info and writes the
// typed position to the ini file.
TEST_F(OutputSettingsDialog, ShowsTheRecordAndOkReadsEveryField)
{
    record.m_nQuality = 80;
    record.m_nPerFile = 3;
    record.m_nInterLaced = 2;
    record.m_nUwagaki = 1;
    ScopedLang english(false);
    Open();
    EXPECT_EQ(ui->dirEdit->text(), m_folder.path());
    EXPECT_EQ(driver::Text(ui->qualityEdit), QStringLiteral("80"));
    EXPECT_EQ(ui->intervalEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(ui->interlaceCombo->currentText(), QStringLiteral("Even"));
    EXPECT_EQ(ui->existsCombo->currentText(), QStringLiteral("Automatic enhancing"));
    EXPECT_EQ(ui->regPosEdit->text(), QStringLiteral("ZELT"));

    const QString out = Folder(QStringLiteral("out"));
    driver::Type(ui->dirEdit, out);
    driver::Type(ui->intervalEdit, QStringLiteral("12"));
    ui->interlaceCombo->setCurrentIndex(3);
    ui->existsCombo->setCurrentIndex(2);
    driver::Type(ui->regPosEdit, QStringLiteral("ELSEWHERE"));
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_info.m_strHozon, out.toStdWString());
    EXPECT_EQ(dialog->m_info.m_nPerFile, 12);
    EXPECT_EQ(dialog->m_info.m_nInterLaced, 3);
    EXPECT_EQ(dialog->m_info.m_nUwagaki, 2);
    EXPECT_EQ(ReadRegPos(iniPath), "ELSEWHERE");
}

// An interval of 0, or an empty interval, raises a warning, and the dialog stays open. Nothing is
// written, so the ini file is never created.
TEST_F(OutputSettingsDialog, AnIntervalBelowOneKeepsTheDialogOpen)
{
    Open();
    for (const char* typed : {"0", ""}) {
        SCOPED_TRACE(typed);
        driver::Type(ui->intervalEdit, QString::fromLatin1(typed));
        // The dismisser is armed before the click that raises the box. The flag it returns records
        // whether a box appeared.
        auto warned = driver::DismissNextMessageBox(dialog.get());
        QTest::mouseClick(ui->okButton, Qt::LeftButton);
        EXPECT_TRUE(*warned);
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(ReadRegPos(iniPath), "ZELT"); // nothing written while refused
    EXPECT_FALSE(QFile::exists(QString::fromStdString(iniPath)));
}

// The audio button opens the volume dialog with the record's volume of 120. The 60 confirmed there
// reaches m_info once the outer dialog's OK is clicked.
TEST_F(OutputSettingsDialog, AudioSettingRunsTheVolumeDialogOnTheRecordsVolume)
{
    record.m_nVolume = 120;
    Open();
    driver::AnswerNextModal(
        [](QWidget* w) {
            auto* volume = static_cast<CVolume*>(w);
            EXPECT_EQ(volume->Form()->volEdit->text(), QStringLiteral("120"));
            driver::Type(volume->Form()->volEdit, QStringLiteral("60"));
            QTest::mouseClick(volume->Form()->okButton, Qt::LeftButton);
        },
        dialog.get());
    QTest::mouseClick(ui->audioButton, Qt::LeftButton);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(dialog->m_info.m_nVolume, 60);
}

// No language is set here, so the folder dialog carries its Japanese title. The path accepted in
// it replaces the directory text.
TEST_F(OutputSettingsDialog, BrowsePutsTheChosenFolderIntoTheText)
{
    const QString chosen = Folder(QStringLiteral("chosen"));
    Open();
    driver::AnswerNextModal(
        [chosen](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), QStringLiteral("フォルダの選択"));
            driver::AcceptPath(files, chosen);
        },
        dialog.get());
    QTest::mouseClick(ui->browseButton, Qt::LeftButton);
    EXPECT_EQ(ui->dirEdit->text(), chosen);
}

// On cancel the runner returns -2 and leaves the record unchanged. The DATA profile keys still
// receive the caller's values 42 and 2, and the position is not written. On OK it returns 0, and
// both the record and the profile take the typed 90.
TEST_F(OutputSettingsDialog, CancelLeavesTheRecordButSavesTheCallersValues)
{
    record.m_nQuality = 42;
    record.m_nPerFile = 2;
    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CHOZON*>(w)->Form();
        driver::Type(ui->qualityEdit, QStringLiteral("90"));
        driver::Type(ui->intervalEdit, QStringLiteral("9"));
        driver::Type(ui->regPosEdit, QStringLiteral("OTHER"));
        QTest::mouseClick(ui->cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunOutputSettingsDialog(record, nullptr, iniPath), -2);
    EXPECT_EQ(record.m_nQuality, 42);
    EXPECT_EQ(record.m_nPerFile, 2);
    EXPECT_EQ(GetProfileInt("DATA", "quality", 0), 42);
    EXPECT_EQ(GetProfileInt("DATA", "perfile", 0), 2);
    EXPECT_EQ(ReadRegPos(iniPath), "ZELT");

    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CHOZON*>(w)->Form();
        driver::Type(ui->qualityEdit, QStringLiteral("90"));
        QTest::mouseClick(ui->okButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunOutputSettingsDialog(record, nullptr, iniPath), 0);
    EXPECT_EQ(record.m_nQuality, 90);
    EXPECT_EQ(GetProfileInt("DATA", "quality", 0), 90);
}

TEST_F(OutputSettingsDialog, TextsFollowTheLanguage)
{
    struct Case {
        bool japanese;
        const char* caption;
        const char* group;
        const char* firstMode;
        const char* lastExists;
        const char* cancel;
    } cases[] = {
        {true, "出力ファイルの保存設定", "出力ファイルの保存ディレクトリ", "解除なし", "確認ダイアログ",
         "キャンセル"},
        {false, "Save Setting", "directory of output file", "NO", "Certain Dlg", "Cancel"},
    };
    for (const Case& c : cases) {
        ScopedLang language(c.japanese);
        Open();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(ui->dirGroup->title(), QString::fromUtf8(c.group));
        EXPECT_EQ(ui->interlaceCombo->itemText(0), QString::fromUtf8(c.firstMode));
        EXPECT_EQ(ui->existsCombo->itemText(2), QString::fromUtf8(c.lastExists));
        EXPECT_EQ(ui->cancelButton->text(), QString::fromUtf8(c.cancel));
    }
}

// The decoder's two modes follow the four of the filter chain, in both languages, and their indexes
// are the modes the record keeps.
TEST_F(OutputSettingsDialog, DeinterlaceComboOffersTheAutomaticAndEachFieldModes)
{
    // The stored index is 5 in the Japanese pass and 4 in the English pass. Item 4 is the
    // automatic mode in both languages, and the chosen index goes back into m_nInterLaced
    // unchanged.
    struct Case {
        bool japanese;
        int stored;
        const char* shown;
        int chosen;
        const char* automatic;
    } cases[] = {
        {true, 5, "フィールド毎(2倍速)", 4, "自動(インタレースのみ二重化)"},
        {false, 4, "Automatic (interlaced only)", 5, "Automatic (interlaced only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.japanese);
        ScopedLang language(c.japanese);
        record.m_nInterLaced = c.stored;
        Open();
        ASSERT_EQ(ui->interlaceCombo->count(), 6);
        EXPECT_EQ(ui->interlaceCombo->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ui->interlaceCombo->itemText(4), QString::fromUtf8(c.automatic));
        ui->interlaceCombo->setCurrentIndex(c.chosen);
        QTest::mouseClick(ui->okButton, Qt::LeftButton);
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->m_info.m_nInterLaced, c.chosen);
    }
}

// BrowseFolder returns the initial folder when the dialog is rejected and the accepted path when
// it is accepted.
TEST(BrowseFolderTest, CancelGivesTheInitialFolderAndOkTheChosenOne)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("pick"));
    const QString pick = root.filePath(QStringLiteral("pick"));
    driver::AnswerNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(BrowseFolder(nullptr, root.path()), root.path());

    driver::AnswerNextModal([pick](QWidget* w) { driver::AcceptPath(static_cast<QFileDialog*>(w), pick); });
    EXPECT_EQ(BrowseFolder(nullptr, root.path()), pick);
}

} // namespace
