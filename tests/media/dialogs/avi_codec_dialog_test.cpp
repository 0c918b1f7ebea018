// The AVI codec dialog driven offscreen: the codec list against the frame format, the edits'
// corrections and checks, the controls each compressor's flags enable, and the state block through
// "Setting...", "Default" and OK.
#include "AVISetDlg.h"
#include "DialogDriver.h"
#include "EncoderDialogs.h"
#include "VfwCompressorTable.h"
#include "VfwDialogs.h"
#include "ui_CAVISetDlg.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

constexpr FOURCC kDib = MakeFourCC('D', 'I', 'B', ' ');
constexpr FOURCC kFmp4 = MakeFourCC('F', 'M', 'P', '4');

BITMAPINFOHEADER Format(WORD bits)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 320;
    h.biHeight = 240;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    return h;
}

// Answers the compressors' configuration dialog by choosing the last value of every field.
class RecordingCompressorUi : public IVfwCompressorDialogUi
{
  public:
    RecordingCompressorUi() { VfwSetCompressorDialogUi(this); }
    ~RecordingCompressorUi() override { VfwSetCompressorDialogUi(nullptr); }
    bool Configure(void*, const std::string&, std::vector<VfwConfigField>& fields) override
    {
        ++configured;
        if (cancel)
            return false;
        for (auto& f : fields)
            f.value = static_cast<int>(f.choices.size()) - 1;
        return true;
    }
    void About(void*, const std::string& title, const std::string&) override { aboutTitle = title; }

    bool cancel = false;
    int configured = 0;
    std::string aboutTitle;
};

class AviCodecDialog : public ::testing::Test
{
  protected:
    void Open(WORD bits, FOURCC handler)
    {
        setting.m_fccHandler = handler;
        dialog = std::make_unique<CAVISetDlg>(Format(bits), setting);
        dialog->show();
        ui = dialog->Form();
    }
    int IndexOf(FOURCC handler) const
    {
        const auto& e = dialog->Entries();
        for (std::size_t i = 0; i < e.size(); ++i)
            if (e[i].fccHandler == handler)
                return static_cast<int>(i);
        return -1;
    }

    CEncAVISetting setting;
    std::unique_ptr<CAVISetDlg> dialog;
    Ui::CAVISetDlg* ui = nullptr;
};

TEST_F(AviCodecDialog, TwentyFourBitFramesListEveryCompressorAndTheUncompressedEntryLast)
{
    Open(24, kDib);
    const int installed = static_cast<int>(VfwInstalledCodecs().size());
    ASSERT_EQ(ui->codecList->count(), installed + 1);
    EXPECT_EQ(ui->codecList->itemText(installed), QStringLiteral("UnCompressed(24bit RGB)"));
    EXPECT_EQ(ui->codecList->itemText(0), QString::fromLatin1(VfwInstalledCodecs()[0]->description));
    // The stored "DIB " selects the uncompressed entry, which cannot be opened: all disabled.
    EXPECT_EQ(ui->codecList->currentIndex(), installed);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->settingButton, ui->aboutButton, ui->qualityEdit,
                                                      ui->keyFrameEdit, ui->dataRateEdit})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(AviCodecDialog, SixteenBitFramesHaveNoUncompressedEntryAndKeepTheStoredHandler)
{
    Open(16, kDib);
    for (int i = 0; i < ui->codecList->count(); ++i)
        EXPECT_NE(ui->codecList->itemText(i), QStringLiteral("UnCompressed(24bit RGB)"));
    EXPECT_EQ(ui->codecList->currentIndex(), -1);
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    dialog->Store(setting);
    EXPECT_EQ(setting.m_fccHandler, kDib);
}

TEST_F(AviCodecDialog, AnUnknownHandlerSelectsThePositionAfterTheCompressors)
{
    Open(24, MakeFourCC('n', 'o', 'n', 'e'));
    EXPECT_EQ(ui->codecList->currentIndex(), static_cast<int>(VfwInstalledCodecs().size()));
}

TEST_F(AviCodecDialog, EachCompressorEnablesTheEditsItsFlagsName)
{
    Open(24, kDib);
    for (const VfwCodecEntry* codec : VfwInstalledCodecs()) {
        SCOPED_TRACE(codec->name);
        ui->codecList->setCurrentIndex(IndexOf(codec->handler));
        EXPECT_EQ(ui->qualityEdit->isEnabled(), (codec->flags & VIDCF_QUALITY) != 0);
        EXPECT_EQ(ui->keyFrameEdit->isEnabled(), (codec->flags & VIDCF_TEMPORAL) != 0);
        EXPECT_EQ(ui->dataRateEdit->isEnabled(), (codec->flags & VIDCF_CRUNCH) != 0);
        EXPECT_TRUE(ui->settingButton->isEnabled());
        EXPECT_TRUE(ui->aboutButton->isEnabled());
    }
}

// The codecs that keep a data rate are the MPEG-4 family and H.264; the others ignore a rate, so
// picking one with the keyboard closes the edit.
TEST_F(AviCodecDialog, TheDataRateEditIsOpenOnlyForCodecsThatKeepARate)
{
    Open(24, kDib);
    const struct {
        FOURCC handler;
        bool keepsRate;
    } cases[] = {{MakeFourCC('M', 'J', 'P', 'G'), false},
                 {kFmp4, true},
                 {MakeFourCC('D', 'I', 'V', '3'), true},
                 {MakeFourCC('H', '2', '6', '4'), true},
                 {MakeFourCC('F', 'F', 'V', '1'), false},
                 {MakeFourCC('H', 'F', 'Y', 'U'), false},
                 {kDib, false}};
    ui->codecList->setFocus();
    for (const auto& c : cases) {
        const int index = IndexOf(c.handler);
        if (index < 0)
            continue; // not in this libavcodec build
        QTest::keyClick(ui->codecList, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(ui->codecList, Qt::Key_Down);
        ASSERT_EQ(ui->codecList->currentIndex(), index);
        EXPECT_EQ(ui->dataRateEdit->isEnabled(), c.keepsRate) << index;
    }
}

TEST_F(AviCodecDialog, TypedNumbersAreForcedIntoTheirRanges)
{
    if (!VfwFindCodec(kFmp4))
        GTEST_SKIP() << "no MPEG-4 encoder in this libavcodec";
    Open(24, kFmp4);
    struct Case {
        CSpinEdit* edit;
        const char* typed;
        const char* shown;
        int CAVISetDlg::*field;
        int value;
    } cases[] = {
        {ui->qualityEdit, "150", "100", &CAVISetDlg::m_nQuality, 100},
        {ui->qualityEdit, "-5", "0", &CAVISetDlg::m_nQuality, 0},
        {ui->qualityEdit, "75", "75", &CAVISetDlg::m_nQuality, 75},
        {ui->keyFrameEdit, "1234567", "999999", &CAVISetDlg::m_nKeyFrame, 999999},
        {ui->keyFrameEdit, "-1", "0", &CAVISetDlg::m_nKeyFrame, 0},
        {ui->dataRateEdit, "40000", "40000", &CAVISetDlg::m_nDataRate, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver::Type(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(driver::Text(c.edit), QString::fromLatin1(c.shown));
        EXPECT_EQ((*dialog).*c.field, c.value);
    }
}

TEST_F(AviCodecDialog, ADataRateOutOfRangeKeepsTheDialogOpen)
{
    if (!VfwFindCodec(kFmp4))
        GTEST_SKIP() << "no MPEG-4 encoder in this libavcodec";
    Open(24, kFmp4);
    driver::Type(ui->dataRateEdit, QStringLiteral("1000000"));
    auto warned = driver::DismissNextMessageBox(dialog.get());
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_TRUE(*warned);
    EXPECT_TRUE(dialog->isVisible());

    driver::Type(ui->dataRateEdit, QStringLiteral("500"));
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    dialog->Store(setting);
    EXPECT_EQ(setting.m_nDataRate, 500);
    EXPECT_EQ(setting.m_fccHandler, kFmp4);
}

TEST_F(AviCodecDialog, SettingFillsTheStateBlockAndDefaultForgetsIt)
{
    RecordingCompressorUi compressorUi;
    const VfwCodecEntry* codec = VfwInstalledCodecs().front();
    Open(24, codec->handler);
    QTest::mouseClick(ui->settingButton, Qt::LeftButton);
    ASSERT_EQ(compressorUi.configured, 1);
    ASSERT_EQ(dialog->m_state.size(), static_cast<std::size_t>(kStateBytes));
    int choices[kMaxFields] = {};
    ASSERT_TRUE(VfwReadState(*codec, dialog->m_state.data(), kStateBytes, choices));
    EXPECT_EQ(choices[0], static_cast<int>(codec->fields[0].choices.size()) - 1);

    driver::Type(ui->qualityEdit, QStringLiteral("40"));
    QTest::mouseClick(ui->defaultButton, Qt::LeftButton);
    EXPECT_TRUE(dialog->m_state.empty());
    EXPECT_EQ(driver::Text(ui->qualityEdit), QStringLiteral("100"));
    EXPECT_EQ(driver::Text(ui->keyFrameEdit), QStringLiteral("15"));
    EXPECT_EQ(driver::Text(ui->dataRateEdit), QStringLiteral("300"));
    EXPECT_EQ(ui->codecList->currentIndex(), IndexOf(codec->handler));
    QTest::mouseClick(ui->okButton, Qt::LeftButton);
    setting.SetState(reinterpret_cast<const BYTE*>("old"), 3);
    dialog->Store(setting);
    EXPECT_EQ(setting.GetState(), nullptr);
}

TEST_F(AviCodecDialog, AForeignSizedBlockIsReplacedAndACancelledSettingKeepsTheCompressorsOwnState)
{
    RecordingCompressorUi compressorUi;
    compressorUi.cancel = true;
    const VfwCodecEntry* codec = VfwInstalledCodecs().front();
    const BYTE foreign[5] = {1, 2, 3, 4, 5};
    setting.SetState(foreign, sizeof foreign);
    Open(24, codec->handler);
    QTest::mouseClick(ui->settingButton, Qt::LeftButton);
    ASSERT_EQ(dialog->m_state.size(), static_cast<std::size_t>(kStateBytes));
    int choices[kMaxFields] = {};
    ASSERT_TRUE(VfwReadState(*codec, dialog->m_state.data(), kStateBytes, choices));
    EXPECT_EQ(choices[0], codec->fields[0].defaultChoice);
}

TEST_F(AviCodecDialog, AboutShowsTheSelectedCompressorsBox)
{
    RecordingCompressorUi compressorUi;
    const VfwCodecEntry* codec = VfwInstalledCodecs().front();
    Open(24, codec->handler);
    QTest::mouseClick(ui->aboutButton, Qt::LeftButton);
    EXPECT_NE(compressorUi.aboutTitle.find(codec->description), std::string::npos);
}

TEST(AviCodecDialogRun, CancelLeavesTheSettingsAndOkStoresTheChoice)
{
    CEncAVISetting setting;
    setting.m_nQuality = 55;
    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CAVISetDlg*>(w);
        d->Form()->codecList->setCurrentIndex(0);
        QTest::mouseClick(d->Form()->cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunAviSettingsDialog(Format(24), setting, nullptr), -2);
    EXPECT_EQ(setting.m_fccHandler, kDib);
    EXPECT_EQ(setting.m_nQuality, 55);

    driver::AnswerNextModal([](QWidget* w) {
        auto* d = static_cast<CAVISetDlg*>(w);
        d->Form()->codecList->setCurrentIndex(0);
        QTest::mouseClick(d->Form()->okButton, Qt::LeftButton);
    });
    EXPECT_EQ(RunAviSettingsDialog(Format(24), setting, nullptr), 0);
    EXPECT_EQ(setting.m_fccHandler, VfwInstalledCodecs().front()->handler);
}

} // namespace
