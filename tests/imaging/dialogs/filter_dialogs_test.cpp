// The clipping and resizing, luminance and file information dialogs driven offscreen: the stored
// keys, the margin rules, presets and Clear, the notifications the view receives, and the texts.
#include "AppProfile.h"
#include "DialogDriver.h"
#include "DialogRunners.h"
#include "InfoMPGDlg.h"
#include "LumiDlg.h"
#include "ResizeDlg.h"
#include "ScopedLang.h"
#include "ui_CInfoMPGDlg.h"
#include "ui_CLumiDlg.h"
#include "ui_CResizeDlg.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace
{

// Only size, width, height and the 24-bit depth are set; every other header field stays zero.
BITMAPINFOHEADER Picture(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    return h;
}

// These are the six DATA keys the resize dialog reads when it is constructed. The margins are
// distances from each edge, so margins of 8 on a 720×480 picture give the clip 8,8 to 712,472.
void StoreResizeKeys(int width, int height, int left, int right, int top, int bottom)
{
    WriteProfileValues({{"DATA", "DST_WIDTH", static_cast<DWORD>(width)},
                        {"DATA", "DST_HEIGHT", static_cast<DWORD>(height)},
                        {"DATA", "CLIP_LEFT", static_cast<DWORD>(left)},
                        {"DATA", "CLIP_RIGHT", static_cast<DWORD>(right)},
                        {"DATA", "CLIP_TOP", static_cast<DWORD>(top)},
                        {"DATA", "CLIP_BOTTOM", static_cast<DWORD>(bottom)}});
}

bool SameClip(const ClipRect& a, const ClipRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Open copies the source header into out, so the dialog writes the output size there and the clip
// into clip. The spy records every emission of the dialog's command signal. Form is fetched after
// show.
class ResizeDialog : public ::testing::Test
{
  protected:
    void Open(int width, int height)
    {
        source = Picture(width, height);
        out = source;
        dialog = std::make_unique<CResizeDlg>(nullptr, source, &out, &clip);
        changed = std::make_unique<QSignalSpy>(dialog.get(), &CResizeDlg::command);
        dialog->show();
        ui = dialog->Form();
    }
    // Collects every checked radio button, so a test can assert exactly one preset or none.
    std::vector<QRadioButton*> CheckedPresets() const
    {
        std::vector<QRadioButton*> checked;
        for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
            if (b->isChecked())
                checked.push_back(b);
        return checked;
    }

    BITMAPINFOHEADER source{};
    BITMAPINFOHEADER out{};
    ClipRect clip;
    std::unique_ptr<CResizeDlg> dialog;
    std::unique_ptr<QSignalSpy> changed;
    Ui::CResizeDlg* ui = nullptr;
};

// Constructing the dialog, without showing it, already applies the stored keys to clip and out.
TEST_F(ResizeDialog, StoredValuesApplyAtOnce)
{
    StoreResizeKeys(640, 360, 8, 8, 8, 8);
    source = Picture(720, 480);
    out = source;
    CResizeDlg made(nullptr, source, &out, &clip);
    EXPECT_TRUE(SameClip(clip, {8, 8, 712, 472}));
    EXPECT_EQ(out.biWidth, 640);
    EXPECT_EQ(out.biHeight, 360);
}

// Margins of 500 + 500 on a 352-pixel width leave no picture. The dialog pulls them in until one
// pixel remains each way, inside the picture.
TEST_F(ResizeDialog, StoredMarginsThatLeaveNoPictureArePulledIn)
{
    StoreResizeKeys(720, 480, 500, 500, 300, 300);
    Open(352, 240);
    EXPECT_EQ(clip.right - clip.left, 1);
    EXPECT_EQ(clip.bottom - clip.top, 1);
    EXPECT_GE(clip.left, 0);
    EXPECT_LE(clip.right, 352);
}

// Each case types one margin on a 720×480 picture whose stored margins are zero. A margin that
// would pass the opposite edge is limited so one row or column remains. Typing 480 at the top
// gives top 479, and the field shows 479. Typing 720 on the right puts the right edge at 1, and
// the field shows 720 − 1 = 719.
TEST_F(ResizeDialog, MarginRules)
{
    struct Case {
        const char* name;
        // A pointer-to-member, so each case names which spin edit of the form it types into.
        CSpinEdit* Ui::CResizeDlg::*edit;
        const char* typed;
        ClipRect clip;
        const char* shown;
    };
    const Case cases[] = {
        {"top", &Ui::CResizeDlg::topEdit, "16", {0, 16, 720, 480}, "16"},
        {"top past the bottom", &Ui::CResizeDlg::topEdit, "480", {0, 479, 720, 480}, "479"},
        {"left", &Ui::CResizeDlg::leftEdit, "40", {40, 0, 720, 480}, "40"},
        {"left past the right", &Ui::CResizeDlg::leftEdit, "900", {719, 0, 720, 480}, "719"},
        {"right", &Ui::CResizeDlg::rightEdit, "40", {0, 0, 680, 480}, "40"},
        {"right across the left", &Ui::CResizeDlg::rightEdit, "720", {0, 0, 1, 480}, "719"},
        {"bottom", &Ui::CResizeDlg::bottomEdit, "20", {0, 0, 720, 460}, "20"},
        {"bottom across the top", &Ui::CResizeDlg::bottomEdit, "500", {0, 0, 720, 1}, "479"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreResizeKeys(640, 480, 0, 0, 0, 0);
        Open(720, 480);
        driver::Type(ui->*c.edit, QString::fromLatin1(c.typed));
        EXPECT_TRUE(SameClip(clip, c.clip))
            << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
        EXPECT_EQ(driver::Text(ui->*c.edit), QString::fromLatin1(c.shown));
        // The output size follows the clip.
        EXPECT_EQ(out.biWidth, c.clip.right - c.clip.left);
        EXPECT_EQ(out.biHeight, c.clip.bottom - c.clip.top);
    }
}

// A top of 400 leaves 80 rows. A bottom margin of 200 would cross the top, so the bottom edge
// becomes 401 and the field shows 480 − 401 = 79.
TEST_F(ResizeDialog, OneRowHighAfterTopThenBottomCrossing)
{
    StoreResizeKeys(720, 480, 0, 0, 0, 0);
    Open(720, 480);
    driver::Type(ui->topEdit, QStringLiteral("400"));
    driver::Type(ui->bottomEdit, QStringLiteral("200"));
    EXPECT_TRUE(SameClip(clip, {0, 400, 720, 401}));
    EXPECT_EQ(driver::Text(ui->bottomEdit), QStringLiteral("79"));
}

// A left margin of 80 makes the clip 720 − 80 = 640 wide. The output size is reset to the clip
// size, which replaces the stored 320×240 and checks the matching 640×480 preset.
TEST_F(ResizeDialog, AMarginChangeResetsTheSizeAndChecksTheMatchingPreset)
{
    StoreResizeKeys(320, 240, 0, 0, 0, 0);
    Open(720, 480);
    ASSERT_EQ(CheckedPresets(), std::vector<QRadioButton*>{ui->preset320x240});
    driver::Type(ui->leftEdit, QStringLiteral("80"));
    EXPECT_EQ(out.biWidth, 640);
    EXPECT_EQ(out.biHeight, 480);
    EXPECT_EQ(CheckedPresets(), std::vector<QRadioButton*>{ui->preset640x480});
    EXPECT_EQ(ui->infoLabel->text(), QStringLiteral("Original 720 x 480\nClipSize 640 x 480"));
}

// A preset click sets the output size and the width field, then emits kChangedCommand. A typed
// width that matches no preset unchecks every preset and leaves the clip alone.
TEST_F(ResizeDialog, PresetsAndTypedSizesSetTheOutputAndNotifyTheView)
{
    StoreResizeKeys(720, 480, 0, 0, 0, 0);
    Open(720, 480);
    changed->clear();
    QTest::mouseClick(ui->preset176x144, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(out.biWidth, 176);
    EXPECT_EQ(out.biHeight, 144);
    EXPECT_EQ(CheckedPresets(), std::vector<QRadioButton*>{ui->preset176x144});
    EXPECT_EQ(driver::Text(ui->widthEdit), QStringLiteral("176"));
    ASSERT_FALSE(changed->isEmpty());
    EXPECT_EQ(changed->last().at(0).toInt(), CResizeDlg::kChangedCommand);

    driver::Type(ui->widthEdit, QStringLiteral("500"));
    EXPECT_EQ(out.biWidth, 500);
    EXPECT_TRUE(CheckedPresets().empty());
    EXPECT_TRUE(SameClip(clip, {0, 0, 720, 480}));
}

// Clear zeroes all four margins and sets the output back to the full 352×240, discarding the
// stored 640×480. No preset is checked, even though 352×240 is the picture size.
TEST_F(ResizeDialog, ClearRestoresTheWholePicture)
{
    StoreResizeKeys(640, 480, 10, 20, 30, 40);
    Open(352, 240);
    QTest::mouseClick(ui->clearButton, Qt::LeftButton);
    EXPECT_TRUE(SameClip(clip, {0, 0, 352, 240}));
    EXPECT_EQ(out.biWidth, 352);
    EXPECT_EQ(out.biHeight, 240);
    EXPECT_TRUE(CheckedPresets().empty());
    for (CSpinEdit* margin : {ui->topEdit, ui->leftEdit, ui->rightEdit, ui->bottomEdit})
        EXPECT_EQ(driver::Text(margin), QStringLiteral("0"));
}

// The right margin differs between the two passes, so a value left over from the first pass would
// be caught. Either way of closing must emit exactly one kCloseCommand and store both the clip and
// the preset size.
TEST_F(ResizeDialog, OkAndTheCloseBoxBothStoreTheKeysAndReportClosing)
{
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        StoreResizeKeys(720, 480, 0, 0, 0, 0);
        Open(720, 480);
        driver::Type(ui->topEdit, QStringLiteral("4"));
        driver::Type(ui->rightEdit, QString::fromLatin1(closeBox ? "6" : "2"));
        QTest::mouseClick(ui->preset320x240, Qt::LeftButton, {}, QPoint(5, 5));
        changed->clear();
        if (closeBox)
            dialog->close();
        else
            QTest::mouseClick(ui->okButton, Qt::LeftButton);
        ASSERT_EQ(changed->count(), 1);
        EXPECT_EQ(changed->first().at(0).toInt(), CResizeDlg::kCloseCommand);
        EXPECT_EQ(GetProfileInt("DATA", "CLIP_TOP", -1), 4);
        EXPECT_EQ(GetProfileInt("DATA", "CLIP_RIGHT", -1), closeBox ? 6 : 2);
        EXPECT_EQ(GetProfileInt("DATA", "CLIP_LEFT", -1), 0);
        EXPECT_EQ(GetProfileInt("DATA", "DST_WIDTH", -1), 320);
        EXPECT_EQ(GetProfileInt("DATA", "DST_HEIGHT", -1), 240);
    }
}

// Values set before show appear on the sliders, and showing sends nothing. One Right key press
// from 127 sends the pair (128, current offset), and the gamma edit follows the slider.
TEST(LumiDialog, SlidersSendGammaAndOffsetLive)
{
    CLumiDlg dialog;
    dialog.m_nGamma = 10;
    dialog.m_nOffset = -20;
    QSignalSpy sent(&dialog, &CLumiDlg::lumiChanged);
    dialog.show();
    auto* ui = dialog.Form();
    EXPECT_EQ(ui->gammaSlider->value(), 10);
    EXPECT_EQ(ui->offsetSlider->minimum(), -256);
    EXPECT_EQ(ui->offsetSlider->maximum(), 256);
    EXPECT_TRUE(sent.isEmpty());

    ui->gammaSlider->setFocus();
    ui->gammaSlider->setValue(127);
    QTest::keyClick(ui->gammaSlider, Qt::Key_Right);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().at(0).toInt(), 128);
    EXPECT_EQ(sent.last().at(1).toInt(), -20);
    EXPECT_EQ(ui->gammaEdit->value(), 128);

    // A typed value moves its slider; a digit that would leave -256 to 256 is refused.
    driver::Type(ui->offsetEdit, QStringLiteral("-300"));
    // Typing "-300" one character at a time: "-30" is accepted, then the final "0" would make
    // -300, below -256, so it is dropped.
    EXPECT_EQ(driver::Text(ui->offsetEdit), QStringLiteral("-30"));
    EXPECT_EQ(sent.last().at(0).toInt(), 128);
    EXPECT_EQ(sent.last().at(1).toInt(), -30);
    EXPECT_EQ(ui->offsetSlider->value(), -30);
}

// AnswerNextModal registers a callback for the next modal dialog. Here it moves the offset and
// then cancels. The view must still receive the change, exactly once, with gamma kept at 5.
TEST(LumiDialog, TheRunnerHandsEveryChangeToTheView)
{
    std::vector<std::pair<int, int>> calls;
    driver::AnswerNextModal([](QWidget* w) {
        auto* ui = static_cast<CLumiDlg*>(w)->Form();
        ui->offsetSlider->setValue(-100);
        QTest::mouseClick(ui->cancelButton, Qt::LeftButton);
    });
    RunLuminanceDialog(5, 7, nullptr, [&calls](int g, int o) { calls.emplace_back(g, o); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(5, -100));
}

// The number given to the constructor is what OK emits as its command. ShowBesideOwner places the
// dialog's left edge half the dialog's width before the owner's right edge, with the tops aligned.
// Changing the track emits kTrackCommand exactly once.
TEST(InfoDialog, FillsTheFieldsAndReportsTrackChangesAndClosing)
{
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    CInfoMPGDlg dialog(&owner, 32750);
    QSignalSpy commands(&dialog, &CInfoMPGDlg::command);
    const char* texts[] = {"MPEG-2", "720", "480", "9800000", "29.97", "4:3"};
    for (int i = 0; i < 6; ++i)
        dialog.m_arrInfo[i] = QString::fromLatin1(texts[i]);
    dialog.ShowBesideOwner();
    dialog.Fill();
    auto* ui = dialog.Form();
    EXPECT_EQ(ui->typeField->text(), QStringLiteral("MPEG-2"));
    EXPECT_EQ(ui->widthField->text(), QStringLiteral("720"));
    EXPECT_EQ(ui->heightField->text(), QStringLiteral("480"));
    EXPECT_EQ(ui->bitRateField->text(), QStringLiteral("9800000"));
    EXPECT_EQ(ui->rateField->text(), QStringLiteral("29.97"));
    EXPECT_EQ(ui->aspectField->text(), QStringLiteral("4:3"));
    EXPECT_EQ(dialog.frameGeometry().left(),
              owner.frameGeometry().right() + 1 - dialog.frameGeometry().width() / 2);
    EXPECT_EQ(dialog.frameGeometry().top(), owner.frameGeometry().top());

    dialog.TrackCombo()->addItems({QStringLiteral("AC3"), QStringLiteral("MPA")});
    commands.clear();
    dialog.TrackCombo()->setCurrentIndex(1);
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.first().at(0).toInt(), CInfoMPGDlg::kTrackCommand);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(commands.last().at(0).toInt(), 32750);
}

// Each dialog is made inside the language scope and InitDialog is called explicitly before its
// texts are read. The caption and one label, found by control id, must match the active language.
TEST(FilterDialogTexts, CaptionsAndLabelsFollowTheLanguage)
{
    BITMAPINFOHEADER source = Picture(720, 480);
    BITMAPINFOHEADER out = source;
    ClipRect clip;
    struct Case {
        std::function<CBaseDialog*()> make;
        int labelId;
        const char* japanese[2];
        const char* english[2];
    } cases[] = {
        {[&] { return new CResizeDlg(nullptr, source, &out, &clip); },
         42083,
         {"クリッピング・リサイズ", "クリア"},
         {"Clipping+Resize", "Clear"}},
        {[] { return new CLumiDlg; }, 42130, {"輝度調整", "明るさ"}, {"Luminance Filter", "Offset"}},
        {[] { return new CInfoMPGDlg(nullptr, 32750); },
         42127,
         {"情報", "トラックの形式"},
         {"Info", "Type of Track"}},
    };
    for (bool japanese : {true, false}) {
        ScopedLang language(japanese);
        for (const Case& c : cases) {
            std::unique_ptr<CBaseDialog> dialog(c.make());
            dialog->InitDialog();
            const char* const* expected = japanese ? c.japanese : c.english;
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(expected[0]));
            QWidget* label = dialog->GetDlgItem(c.labelId);
            ASSERT_NE(label, nullptr) << expected[0];
            EXPECT_EQ(label->property("text").toString(), QString::fromUtf8(expected[1]));
        }
    }
}

} // namespace
