// The WMV and WMA settings dialogs driven offscreen: list selection by stored number, versions
// without system profiles, the kind selector, PRX browse and drop, and what OK and cancel hand back
// to the caller and to the profile.
#include "AppProfile.h"
#include "DialogDriver.h"
#include "EncoderDialogs.h"
#include "SetWMA.h"
#include "SystemProfiles.h"
#include "WMVSet.h"
#include "ui_CSetWMA.h"
#include "ui_CWMVSet.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Maps a version index to its profile count: 0 gives v4, 1 gives v7, and any other index gives v8.
// For example, Counts(13, 18, 20)(2) is 20.
ProfileCountFn Counts(int v4, int v7, int v8)
{
    return [=](int version) { return version == 0 ? v4 : version == 1 ? v7 : v8; };
}

// Every list entry names a system profile of the writer: a WMV entry one with a video stream of the
// size its text shows, a WMA entry an audio-only one. The counts the dialogs ask for cover them.
TEST(SystemProfileLists, EveryEntryNamesAMatchingProfileOfTheWriter)
{
    // kind is the version index passed to the platform's count function. video says whether the
    // entries of that list must name a profile with a video stream.
    struct List {
        const char* name;
        std::span<const ProfileListEntry> entries;
        DWORD version;
        int kind;
        bool video;
    } lists[] = {
        {"WMV V4", WmvV4Profiles(), wmf::WMT_VER_4_0, 0, true},
        {"WMV V7", WmvV7Profiles(), wmf::WMT_VER_7_0, 1, true},
        {"WMV V8", WmvV8Profiles(), wmf::WMT_VER_8_0, 2, true},
        {"WMA v4", WmaV4Profiles(), wmf::WMT_VER_4_0, 0, false},
        {"WMA v7", WmaV7Profiles(), wmf::WMT_VER_7_0, 1, false},
    };
    const ProfileCountFn platform = PlatformProfileCount();
    // Captures the frame size that an entry's text shows. For "640x480" the two groups are 640 and
    // 480.
    const QRegularExpression size(QStringLiteral("(\\d+)x(\\d+)"));
    for (const List& list : lists) {
        for (const ProfileListEntry& entry : list.entries) {
            SCOPED_TRACE(std::string(list.name) + " " + entry.text);
            // Entry numbers start at 1. None may go past the number of profiles the platform
            // reports for that version.
            EXPECT_LE(entry.number, platform(list.kind));
            wmf::WmProfile profile;
            // The stored number is one more than the writer's index for that system profile.
            ASSERT_TRUE(wmf::GetSystemProfile(list.version, static_cast<DWORD>(entry.number - 1), profile));
            const auto video = std::find_if(profile.streams.begin(), profile.streams.end(),
                                            [](const wmf::WmStreamConfig& c) { return c.IsVideo(); });
            // WMV entries need a video stream and WMA entries must have none. Audio lists have no
            // size to check, so they stop here.
            ASSERT_EQ(video != profile.streams.end(), list.video);
            if (!list.video)
                continue;
            const QRegularExpressionMatch m = size.match(QString::fromLatin1(entry.text));
            ASSERT_TRUE(m.hasMatch());
            EXPECT_EQ(video->width, m.captured(1).toInt());
            EXPECT_EQ(video->height, m.captured(2).toInt());
        }
    }
}

class WmvDialog : public ::testing::Test
{
  protected:
    // Each call builds a new dialog and sets m_info before show(), so the lists and kind shown
    // come from the record. Without an argument the counts are 13 for V4, 18 for V7 and 20 for V8.
    void Open(const CInfo& record, ProfileCountFn counts = Counts(13, 18, 20))
    {
        dialog = std::make_unique<CWMVSet>(nullptr, std::move(counts));
        dialog->m_info = record;
        dialog->show();
        ui = dialog->Form();
    }
    CInfo record{FALSE};
    std::unique_ptr<CWMVSet> dialog;
    Ui::CWMVSet* ui = nullptr;
};

TEST_F(WmvDialog, StoredNumbersSelectTheirEntriesOrLeaveTheDefaultPosition)
{
    // A stored number is not the position in the list. Profile 13 is the entry labelled "17.", an
    // unlisted 99 leaves "18." as the default, and 5 is the first entry.
    struct Case {
        int stored;
        const char* shown;
    } cases[] = {{13, "17. 640x480 (1M)"}, {99, "18. 640x480 (2M)"}, {5, "01. 160x120 (14-28K)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        record.m_wmv.profile7 = c.stored;
        Open(record);
        EXPECT_EQ(ui->v7List->currentText(), QString::fromLatin1(c.shown));
    }
    record.m_wmv.profile4 = 99;
    record.m_wmv.profile8 = 99;
    Open(record);
    // When a stored number has no entry, the V4 and V8 lists stay at the dialog's own default
    // positions.
    EXPECT_EQ(ui->v4List->currentIndex(), CWMVSet::kDefaultV4);
    EXPECT_EQ(ui->v8List->currentIndex(), CWMVSet::kDefaultV8);
}

TEST_F(WmvDialog, KindZeroWithoutVersionFourProfilesOpensOnV7)
{
    record.m_wmv.kind = 0;
    // A V4 count of 0 leaves the V4 list empty, so kind 0 cannot be shown and the dialog opens on
    // V7.
    Open(record, Counts(0, 18, 20));
    EXPECT_EQ(ui->kindCombo->currentText(), QStringLiteral("V7"));
    EXPECT_EQ(ui->v4List->count(), 0);
    EXPECT_TRUE(ui->v7List->isEnabled());
    // Choosing the empty version anyway stores -1 as its number.
    ui->kindCombo->setCurrentIndex(0);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    // Both the kind and the -1 number are stored as they were chosen, even though version 4 has no
    // profiles.
    EXPECT_EQ(dialog->m_info.m_wmv.kind, 0);
    EXPECT_EQ(dialog->m_info.m_wmv.profile4, -1);
}

TEST_F(WmvDialog, AnImpossibleKindOpensOnV7)
{
    // 7 is outside the kinds 0 to 3, so the combo falls back to index 1, which is V7.
    record.m_wmv.kind = 7;
    Open(record);
    EXPECT_EQ(ui->kindCombo->currentIndex(), 1);
}

TEST_F(WmvDialog, EachKindEnablesItsOwnControls)
{
    Open(record);
    // The kinds 0 to 3 are V4, V7, V8 and PRX. Each kind enables only its own list, and only PRX
    // enables the path, browse and two-pass controls.
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ui->kindCombo->setCurrentIndex(kind);
        EXPECT_EQ(ui->v4List->isEnabled(), kind == 0);
        EXPECT_EQ(ui->v4Label->isEnabled(), kind == 0);
        EXPECT_EQ(ui->v7List->isEnabled(), kind == 1);
        EXPECT_EQ(ui->v8List->isEnabled(), kind == 2);
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui->prxLabel, ui->prxEdit, ui->browseButton, ui->twoPassCheck})
            EXPECT_EQ(w->isEnabled(), kind == 3) << w->objectName().toStdString();
    }
}

TEST_F(WmvDialog, OkReadsKindNumbersPathAndTwoPass)
{
    record.m_wmv.profile7 = 13;
    record.m_wmv.twoPass = 0;
    Open(record);
    ui->kindCombo->setCurrentIndex(2);
    ui->v8List->setCurrentIndex(18); // "19. 320x240 (VBR High)"
    // Files are dropped while kind 2 is chosen, so a drop reaches the path edit even while its PRX
    // controls are disabled. With two files, the last one wins.
    driver::DropFiles(dialog.get(), {QStringLiteral("/tmp/first.prx"), QStringLiteral("/tmp/dropped.prx")});
    EXPECT_EQ(ui->prxEdit->text(), QStringLiteral("/tmp/dropped.prx"));
    ui->kindCombo->setCurrentIndex(3);
    QTest::mouseClick(ui->twoPassCheck, Qt::LeftButton);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_info.m_wmv.kind, 3);
    // List index 18 stands for profile number 26. The V8 number is read even though the kind
    // finally chosen is PRX.
    EXPECT_EQ(dialog->m_info.m_wmv.profile8, 26);
    // The V7 number keeps the record's value because the V7 list was never touched.
    EXPECT_EQ(dialog->m_info.m_wmv.profile7, 13);
    EXPECT_EQ(dialog->m_info.m_wmv.prx, L"/tmp/dropped.prx");
    EXPECT_EQ(dialog->m_info.m_wmv.twoPass, 1);
}

TEST_F(WmvDialog, BrowseTakesTheChosenProfileFile)
{
    QTemporaryDir folder;
    const QString prx = folder.filePath(QStringLiteral("mine.prx"));
    // The temporary QFile creates an empty file and is closed at the end of the statement, so the
    // file dialog has a real file to select.
    QFile(prx).open(QIODevice::WriteOnly);
    record.m_wmv.kind = 3;
    Open(record);
    // Passing the WMV dialog as skip makes the answer wait for the file dialog that the browse
    // click opens.
    auto answered = driver::AnswerNextModal(
        [prx](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(files, nullptr);
            driver::AcceptPath(files, prx);
        },
        dialog.get());
    QTest::mouseClick(ui->browseButton, Qt::LeftButton);
    // The flag shows that a file dialog appeared and was answered before the path edit was
    // checked.
    EXPECT_TRUE(*answered);
    EXPECT_EQ(ui->prxEdit->text(), prx);
}

TEST(WmvDialogRun, CancelLeavesTheRecordButSavesTheCallersValues)
{
    CInfo caller(FALSE);
    caller.m_wmv.profile7 = 5;
    caller.m_wmv.kind = 1;
    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CWMVSet*>(w);
        d->Form()->v7List->setCurrentIndex(17);
        d->Form()->kindCombo->setCurrentIndex(2);
        QTest::mouseClick(d->Form()->cancelButton, Qt::LeftButton);
    });
    // Cancel returns -2, and the caller's record keeps its V7 number and kind. The stored setting
    // DATA/WMV7 still receives the caller's 5, so the run function writes the caller's values even
    // when the dialog is cancelled.
    EXPECT_EQ(RunWmvSettingsDialog(caller, nullptr, Counts(13, 18, 20)), -2);
    EXPECT_EQ(caller.m_wmv.profile7, 5);
    EXPECT_EQ(caller.m_wmv.kind, 1);
    EXPECT_EQ(GetProfileInt("DATA", "WMV7", 0), 5);

    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CWMVSet*>(w);
        d->Form()->v7List->setCurrentIndex(17);
        QTest::mouseClick(d->Form()->okButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunWmvSettingsDialog(caller, nullptr, Counts(13, 18, 20)), 0);
    // List index 17 stands for profile number 14. On OK it goes both into the record and into the
    // stored setting.
    EXPECT_EQ(caller.m_wmv.profile7, 14);
    EXPECT_EQ(GetProfileInt("DATA", "WMV7", 0), 14);
}

class WmaDialog : public ::testing::Test
{
  protected:
    void Open(ProfileCountFn counts = Counts(13, 18, 20))
    {
        dialog = std::make_unique<CSetWMA>(nullptr, std::move(counts));
        dialog->m_info = record;
        dialog->show();
        ui = dialog->Form();
    }
    CAudioInfo record;
    std::unique_ptr<CSetWMA> dialog;
    Ui::CSetWMA* ui = nullptr;
};

TEST_F(WmaDialog, StoredNumbersWithoutAnEntryLeaveTheListUnselectedAndStoreMinusOne)
{
    // 99 has no entry in the V7 list, while 6 names the V4 entry " 20kbps Mono", whose text keeps
    // its leading space.
    record.m_nWma7 = 99;
    record.m_nWma4 = 6;
    Open();
    EXPECT_EQ(ui->v7List->currentIndex(), -1);
    EXPECT_EQ(ui->v4List->currentText(), QStringLiteral(" 20kbps Mono"));
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    // With no V7 selection, OK stores -1 rather than keeping 99.
    EXPECT_EQ(dialog->m_info.m_nWma7, -1);
    EXPECT_EQ(dialog->m_info.m_nWma4, 6);
}

TEST_F(WmaDialog, KindFallbacks)
{
    struct Case {
        int stored;
        int v4Count;
        const char* shown;
    } cases[] = {{0, 0, "V7"}, {0, 13, "V4"}, {5, 13, "V4"}, {-1, 0, "V4"}, {2, 13, "PRX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        record.m_nWmaSelect = c.stored;
        Open(Counts(c.v4Count, 18, 20));
        EXPECT_EQ(ui->kindCombo->currentText(), QString::fromLatin1(c.shown));
        // The V4 list has 8 entries whenever any V4 profile exists, whatever the count is, and
        // none when the count is 0.
        EXPECT_EQ(ui->v4List->count(), c.v4Count ? 8 : 0);
    }
}

TEST_F(WmaDialog, OkReadsPathKindNumbersAndTwoPass)
{
    record.m_nWma2Pass = 0;
    Open();
    ui->kindCombo->setCurrentIndex(1);
    ui->v7List->setCurrentIndex(7);
    driver::DropFiles(dialog.get(), {QStringLiteral("/tmp/audio.prx")});
    ui->kindCombo->setCurrentIndex(2);
    EXPECT_TRUE(ui->prxEdit->isEnabled());
    EXPECT_FALSE(ui->v7List->isEnabled());
    QTest::mouseClick(ui->twoPassCheck, Qt::LeftButton);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(dialog->m_info.m_nWmaSelect, 2);
    // V7 list index 7 stands for number 24. The number is still read after the kind was switched
    // to PRX.
    EXPECT_EQ(dialog->m_info.m_nWma7, 24);
    EXPECT_EQ(dialog->m_info.m_strWmaPRX, L"/tmp/audio.prx");
    EXPECT_EQ(dialog->m_info.m_nWma2Pass, 1);
}

TEST(WmaDialogRun, CancelLeavesTheRecordButSavesTheCallersValues)
{
    CAudioInfo caller;
    caller.m_nWma4 = 9;
    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CSetWMA*>(w);
        d->Form()->v4List->setCurrentIndex(0);
        QTest::mouseClick(d->Form()->cancelButton, Qt::LeftButton);
    });
    // Cancel returns -2. The caller keeps 9, and the stored setting DATA/wma4 is written with it.
    EXPECT_EQ(RunWmaSettingsDialog(caller, nullptr, Counts(13, 18, 20)), -2);
    EXPECT_EQ(caller.m_nWma4, 9);
    EXPECT_EQ(GetProfileInt("DATA", "wma4", 0), 9);
}

} // namespace
