// The Qt chooser for audio formats and the compressor dialogs, run offscreen, and their installation
// into the audio codec and compressor stand-ins.
#include "AcmChooser.h"
#include "AcmChooserDialog.h"
#include "AcmFormatIndex.h"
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

// Never a screen in tests: the platform is chosen before the application exists.
struct OffscreenPlatform {
    OffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// An offscreen application for the length of a case; the choosers answer "cancelled" without one.
struct OffscreenApplication : OffscreenPlatform {
    int argc = 1;
    char name[20] = "codec_chooser_tests";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

// Closes the next modal dialog with OK or Cancel once the caller's exec() runs.
void AnswerNextDialog(bool ok)
{
    QTimer::singleShot(0, [ok] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            ok ? d->accept() : d->reject();
    });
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

    OffscreenApplication application;
    AnswerNextDialog(true);
    EXPECT_EQ(ui.Choose(nullptr, L"Sound", all, start), start) << "OK keeps the start format";
    AnswerNextDialog(false);
    EXPECT_EQ(ui.Choose(nullptr, L"Sound", all, start), -1);
}

TEST(CodecChoosers, CompressorDialogsOffscreen)
{
    VfwQtCompressorDialogUi ui;
    std::vector<VfwConfigField> fields = {{"Rate control", {"Constant quality", "Data rate"}, 1}};
    EXPECT_FALSE(ui.Configure(nullptr, "x", fields)) << "no application: cancelled";
    OffscreenApplication application;
    AnswerNextDialog(true);
    EXPECT_TRUE(ui.Configure(nullptr, "x", fields));
    EXPECT_EQ(fields[0].value, 1) << "OK keeps the shown choice";
    AnswerNextDialog(false);
    EXPECT_FALSE(ui.Configure(nullptr, "x", fields));
    AnswerNextDialog(true);
    ui.About(nullptr, "About", "text");
}

} // namespace
