// The kind-of-stream, kind-of-extraction and volume dialogs run through their functions, and the
// language of every encoder dialog's texts.
#include "AVISetDlg.h"
#include "DialogDriver.h"
#include "EncoderDialogs.h"
#include "ExtraTypeDlg.h"
#include "ScopedLang.h"
#include "SetWMA.h"
#include "StreamSelect.h"
#include "Volume.h"
#include "WMVSet.h"
#include "ui_CExtraTypeDlg.h"
#include "ui_CStreamSelect.h"
#include "ui_CVolume.h"
#include "ui_CWMVSet.h"

#include <gtest/gtest.h>

namespace
{

TEST(StreamSelectDialog, ShowsTheValueAndOkStoresTheChoice)
{
    // value is what the dialog starts from, audioShown says whether "video and audio" starts
    // checked, and after is what value holds once the dialog closes. A value of 7 is also shown as
    // video and audio.
    struct Case {
        int value;
        bool audioShown;
        bool clickVideoOnly;
        int result;
        int after;
    } cases[] = {{1, true, false, 0, 1}, {7, true, true, 0, 0}, {0, false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int value = c.value;
        driver::AnswerNextModal([&c](QWidget* w) {
            auto* ui = static_cast<CStreamSelect*>(w)->Form();
            EXPECT_EQ(ui->videoAudioRadio->isChecked(), c.audioShown);
            if (c.clickVideoOnly)
                QTest::mouseClick(ui->videoOnlyRadio, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(ui->okButton, Qt::LeftButton);
        });
        // OK returns 0 here, while cancel returns -2.
        EXPECT_EQ(RunStreamSelectDialog(value, nullptr), c.result);
        EXPECT_EQ(value, c.after);
    }
}

TEST(StreamSelectDialog, CancelKeepsTheValue)
{
    int value = 1;
    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CStreamSelect*>(w)->Form();
        QTest::mouseClick(ui->videoOnlyRadio, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(ui->cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunStreamSelectDialog(value, nullptr), -2);
    EXPECT_EQ(value, 1);
}

TEST(ExtraTypeDialog, TheButtonOfTheValueIsSelectedAndOkStoresTheChosenOne)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // Each dialog is only built and shown. Kinds 0, 1 and 2 must check the original, WAV and
        // WMA buttons.
        CExtraTypeDlg dialog(kind);
        dialog.show();
        QRadioButton* buttons[] = {dialog.Form()->originalRadio, dialog.Form()->wavRadio,
                                   dialog.Form()->wmaRadio};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isChecked(), i == kind);
    }
    int value = 0;
    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CExtraTypeDlg*>(w)->Form();
        QTest::mouseClick(ui->wmaRadio, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(ui->okButton, Qt::LeftButton);
    });
    // Unlike the stream dialog, this function returns the QDialog result codes. On OK the value
    // becomes the index of the checked button, so WMA gives 2.
    EXPECT_EQ(RunExtraTypeDialog(value, nullptr), QDialog::Accepted);
    EXPECT_EQ(value, 2);

    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CExtraTypeDlg*>(w)->Form();
        QTest::mouseClick(ui->wavRadio, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(ui->cancelButton, Qt::LeftButton);
    });
    // Cancel leaves the 2 stored by the previous run, even though WAV was clicked.
    EXPECT_EQ(RunExtraTypeDialog(value, nullptr), QDialog::Rejected);
    EXPECT_EQ(value, 2);
}

TEST(ExtraTypeDialog, AValueOutOfRangeSelectsNothingAndOkKeepsIt)
{
    // 9 matches no button, so none is checked. OK with nothing checked leaves 9 unchanged.
    int value = 9;
    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CExtraTypeDlg*>(w)->Form();
        EXPECT_FALSE(ui->originalRadio->isChecked() || ui->wavRadio->isChecked() ||
                     ui->wmaRadio->isChecked());
        QTest::mouseClick(ui->okButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunExtraTypeDialog(value, nullptr), QDialog::Accepted);
    EXPECT_EQ(value, 9);
}

TEST(VolumeDialog, OkStoresAnyTypedIntegerAndCancelKeepsTheValue)
{
    struct Case {
        const char* typed;
        bool ok;
        int result;
    } cases[] = {{"250", true, 250}, {"-20", true, -20}, {"0", true, 0}, {"75", false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver::AnswerNextModal([&c](QWidget* w) {
            auto* ui = static_cast<CVolume*>(w)->Form();
            // The edit starts with the value passed to RunVolumeDialog.
            EXPECT_EQ(ui->volEdit->text(), QStringLiteral("100"));
            driver::Type(ui->volEdit, QString::fromLatin1(c.typed));
            QTest::mouseClick(c.ok ? ui->okButton : ui->cancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(RunVolumeDialog(100, nullptr), c.result);
    }
}

TEST(VolumeDialog, AnEmptyEditKeepsTheDialogOpen)
{
    CVolume dialog(100);
    dialog.show();
    driver::Type(dialog.Form()->volEdit, QString());
    // The dialog is only shown, not run modally. Skipping it makes the dismisser wait for the
    // warning box that the OK click opens.
    auto warned = driver::DismissNextMessageBox(&dialog);
    QTest::mouseClick(dialog.Form()->okButton, Qt::LeftButton);
    EXPECT_TRUE(*warned);
    // After the warning the dialog stays open, and the stored value keeps its starting 100.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.m_nValue, 100);
}

// Every caption and a label of each dialog in both languages.
TEST(EncoderDialogTexts, CaptionsAndLabelsFollowTheLanguage)
{
    // The AVI dialog is built from a frame format. A 24-bit 320x240 header is enough to build it.
    BITMAPINFOHEADER format{};
    format.biBitCount = 24;
    format.biWidth = 320;
    format.biHeight = 240;
    CEncAVISetting setting;
    struct Case {
        std::function<CBaseDialog*()> make;
        // labelId is a control id for GetDlgItem. Its text is read through the Qt "text" property,
        // so labels, buttons and radios are all checked the same way.
        int labelId;
        const char* japanese[2];
        const char* english[2];
    } cases[] = {
        {[&] { return new CAVISetDlg(format, setting); },
         42058,
         {"AVIコーデックの設定", "初期値(&D)"},
         {"Set AVI Codec", "Default(&D)"}},
        {[] { return new CStreamSelect(1); },
         42062,
         {"ストリームの種類", "映像のみ(&V)"},
         {"Kind of stream", "Video Only(&V)"}},
        {[] { return new CWMVSet(nullptr, [](int) { return 1; }); },
         42129,
         {"WMVエンコードの設定", "2パスエンコード(PRX)(&C)"},
         {"Set WMV Encode", "2pass-Enc(PRX)(&C)"}},
        {[] { return new CSetWMA(nullptr, [](int) { return 1; }); },
         42107,
         {"WMA(MS-AUDIO)の設定", "WMA v4 ビットレート"},
         {"Setting WMA(MS-AUDIO)", "WMA v4 Bitrate"}},
        {[] { return new CExtraTypeDlg(0); },
         42096,
         {"抽出の種類", "WMAに変換して抽出(&W)"},
         {"Kind of extraction", "Conversion extraction to WMA(&W)"}},
        {[] { return new CVolume(100); }, 42152, {"音量", "音量"}, {"Audio Volume", "Vol"}},
    };
    for (bool japanese : {true, false}) {
        ScopedLang language(japanese);
        for (const Case& c : cases) {
            // make returns a new dialog, which the unique_ptr owns and deletes at the end of each
            // pass.
            std::unique_ptr<CBaseDialog> dialog(c.make());
            // The dialogs are never shown, so InitDialog is called directly before their texts are
            // read.
            dialog->InitDialog();
            const char* const* expected = japanese ? c.japanese : c.english;
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(expected[0]));
            auto* label = dialog->GetDlgItem(c.labelId);
            ASSERT_NE(label, nullptr) << expected[0];
            const QString text = label->property("text").toString();
            EXPECT_EQ(text, QString::fromUtf8(expected[1]));
        }
    }
}

} // namespace
