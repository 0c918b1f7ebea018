// The MP4/MKV settings dialog run through its function: it shows the caller's choice, the bitrate
// controls follow the kind of quality, OK stores what was edited and Cancel keeps the choice; its
// caption follows the language.
#include "DialogDriver.h"
#include "EncoderDialogs.h"
#include "Mp4SetDlg.h"
#include "ScopedLang.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace
{

// Looks up the dialog's QDialogButtonBox and one of its standard buttons. It assumes the dialog
// has exactly one such box and that the box holds that button.
QPushButton* Button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(Mp4SettingsDialog, ShowsTheChoiceAndOkStoresTheEdits)
{
    Mp4Choice choice; // the defaults: MP4, H.264, CRF 22, "fast", 160 kbit/s
    // The lambda runs once the dialog started by RunMp4SettingsDialog is the visible modal window.
    // So every check and edit below happens inside that call's exec(), and the OK click at the end
    // is what lets it return.
    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CMp4SetDlg*>(w);
        EXPECT_EQ(d->container->currentIndex(), 0);
        EXPECT_EQ(d->codec->currentIndex(), 0);
        EXPECT_TRUE(d->crfMode->isChecked());
        EXPECT_EQ(d->crf->value(), 22);
        EXPECT_EQ(d->preset->currentText(), QStringLiteral("fast"));
        EXPECT_EQ(d->audioBitrate->value(), 160);
        // With CRF as the kind of quality, the bitrate and two-pass controls start disabled.
        // Picking bitrate mode reverses this and disables the CRF box.
        EXPECT_FALSE(d->bitrate->isEnabled());
        EXPECT_FALSE(d->twoPass->isEnabled());
        QTest::mouseClick(d->bitrateMode, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(d->bitrate->isEnabled());
        EXPECT_TRUE(d->twoPass->isEnabled());
        EXPECT_FALSE(d->crf->isEnabled());
        d->container->setCurrentIndex(1);
        d->codec->setCurrentIndex(1);
        d->bitrate->setValue(5000);
        QTest::mouseClick(d->twoPass, Qt::LeftButton, {}, QPoint(5, 5));
        d->preset->setCurrentText(QStringLiteral("slow"));
        d->audioBitrate->setValue(256);
        QTest::mouseClick(Button(w, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // 0 means OK. Cancel gives -2, as the next test shows.
    ASSERT_EQ(RunMp4SettingsDialog(choice, nullptr), 0);
    // The expected value starts from the defaults and changes only what was edited: index 1 of
    // each combo stands for Matroska and HEVC. Comparing the whole struct also shows that
    // untouched fields, such as the CRF value, kept their defaults.
    Mp4Choice expected;
    expected.container = Mp4Choice::kMatroska;
    expected.codec = Mp4Choice::kHevc;
    expected.rateMode = Mp4Choice::kTargetBitrate;
    expected.bitrate = 5000;
    expected.twoPass = 1;
    expected.preset = L"slow";
    expected.audioBitrate = 256;
    EXPECT_EQ(choice, expected);
}

TEST(Mp4SettingsDialog, CancelKeepsTheChoiceAndAnUnknownPresetShowsTheDefault)
{
    Mp4Choice choice;
    // "sideways" is not a preset the combo lists, so the dialog must fall back to showing "fast".
    choice.preset = L"sideways";
    // This copy shows that neither the codec change nor the unknown preset is written back when
    // the dialog is cancelled.
    const Mp4Choice before = choice;
    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CMp4SetDlg*>(w);
        EXPECT_EQ(d->preset->currentText(), QStringLiteral("fast"));
        d->codec->setCurrentIndex(1);
        QTest::mouseClick(Button(w, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(RunMp4SettingsDialog(choice, nullptr), -2);
    EXPECT_EQ(choice, before);
}

TEST(Mp4SettingsDialog, CaptionFollowsTheLanguage)
{
    for (const bool japanese : {true, false}) {
        ScopedLang language(japanese);
        // The dialog is only built, never run, so its caption and texts are already in place after
        // construction. Each ScopedLang ends with its loop pass.
        CMp4SetDlg dialog(Mp4Choice{});
        EXPECT_EQ(dialog.windowTitle(),
                  japanese ? QStringLiteral("MP4/MKVの設定") : QStringLiteral("MP4/MKV Settings"));
        EXPECT_EQ(dialog.twoPass->text(), japanese ? QStringLiteral("2パス") : QStringLiteral("Two passes"));
    }
}

} // namespace
