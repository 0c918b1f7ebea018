// The Qt chooser for audio formats and the compressor dialogs, run offscreen, and their installation
// into the audio codec and compressor stand-ins.
#include "AcmChooser.h"
#include "AcmChooserDialog.h"
#include "CodecChoosers.h"
#include "VfwDialogs.h"
#include "VfwDialogsQt.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

int IndexOf(WORD tag, DWORD rate, WORD channels, WORD bits)
{
    const auto& all = AcmInstalledFormats();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* f = reinterpret_cast<const WAVEFORMATEX*>(all[i].format.data());
        if (f->wFormatTag == tag && f->nSamplesPerSec == rate && f->nChannels == channels &&
            f->wBitsPerSample == bits)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(CodecChoosers, NothingIsAskedUntilTheProgramInstallsTheQtOnes)
{
    std::vector<VfwConfigField> fields = {{"Rate control", {"Constant quality", "Data rate"}, 1}};
    EXPECT_EQ(AcmFormatChooserUi()->Choose(nullptr, L"Sound", AcmInstalledFormats(), 0), -1);
    EXPECT_FALSE(VfwCompressorDialogUi()->Configure(nullptr, "x", fields));

    InstallCodecChoosers();
    EXPECT_NE(dynamic_cast<AcmChooserDialogUi*>(AcmFormatChooserUi()), nullptr);
    EXPECT_NE(dynamic_cast<VfwQtCompressorDialogUi*>(VfwCompressorDialogUi()), nullptr);
    AcmSetFormatChooserUi(nullptr);
    VfwSetCompressorDialogUi(nullptr);
}

TEST(CodecChoosers, FormatChooserOffscreen)
{
    const auto& all = AcmInstalledFormats();
    const int start = IndexOf(WAVE_FORMAT_PCM, 22050, 2, 16);
    ASSERT_GE(start, 0);
    AcmChooserDialogUi ui;
    EXPECT_EQ(ui.Choose(nullptr, L"", all, start), -1) << "no application: cancelled";

    setenv("QT_QPA_PLATFORM", "offscreen", 1); // never a screen in tests
    int argc = 1;
    char name[] = "codec_chooser_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    EXPECT_EQ(ui.Choose(nullptr, L"Sound", all, start), start) << "OK keeps the start format";
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_EQ(ui.Choose(nullptr, L"Sound", all, start), -1);
}

TEST(CodecChoosers, CompressorDialogsOffscreen)
{
    VfwQtCompressorDialogUi ui;
    std::vector<VfwConfigField> fields = {{"Rate control", {"Constant quality", "Data rate"}, 1}};
    EXPECT_FALSE(ui.Configure(nullptr, "x", fields)) << "no application: cancelled";
    setenv("QT_QPA_PLATFORM", "offscreen", 1); // never a screen in tests
    int argc = 1;
    char name[] = "codec_chooser_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    EXPECT_TRUE(ui.Configure(nullptr, "x", fields));
    EXPECT_EQ(fields[0].value, 1) << "OK keeps the shown choice";
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_FALSE(ui.Configure(nullptr, "x", fields));
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
    ui.About(nullptr, "About", "text");
}

} // namespace
