// Screenshots of every settings and filter dialog, for people to look at, in the language of the
// environment: each dialog is made with typical values, shown, and saved as OUTDIR/PREFIX-NAME.png.
//   vistrel_dialog_screenshots OUTDIR PREFIX
#include "AVISetDlg.h"
#include "AppProfile.h"
#include "ExtraTypeDlg.h"
#include "HOZON.h"
#include "InfoMPGDlg.h"
#include "LumiDlg.h"
#include "ResizeDlg.h"
#include "SetWMA.h"
#include "StreamSelect.h"
#include "Volume.h"
#include "WMVSet.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace
{

// Unlike the header built in the tests, this one also sets biPlanes to 1.
BITMAPINFOHEADER Picture(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    return h;
}

// Returns false if the window is never exposed or the image cannot be saved. The extra 100 ms wait
// lets pending events run before the grab. The path is printed even when saving fails.
bool Shoot(CBaseDialog& dialog, const QString& path)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    QTest::qWait(100);
    const bool saved = dialog.grab().save(path);
    std::printf("%s\n", qPrintable(path));
    dialog.hide();
    return saved;
}

} // namespace

// Exits with 2 when OUTDIR or PREFIX is missing. Otherwise it exits with 1 if any screenshot
// failed and 0 if all succeeded.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // The profile is set before any dialog is built, because dialogs such as the resize dialog
    // read stored keys as they are constructed.
    SetApplicationProfile("ZELT", "Vistrel");
    // The ini file is written into the output folder under the same prefix, so the output settings
    // dialog reads and writes only that file.
    const std::string iniPath = QDir(out).filePath(prefix + QStringLiteral("-Setting.ini")).toStdString();

    const BITMAPINFOHEADER source = Picture(720, 480);
    BITMAPINFOHEADER resized = source;
    ClipRect clip;
    CEncAVISetting aviSetting;
    aviSetting.m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');

    // Each entry pairs a file-name part with a factory. The info dialog is filled and given track
    // items inside its factory, because Shoot only shows and grabs.
    const std::pair<const char*, std::function<CBaseDialog*()>> dialogs[] = {
        {"hozon", [&] { return new CHOZON(nullptr, iniPath); }},
        {"resize", [&] { return new CResizeDlg(nullptr, source, &resized, &clip); }},
        {"lumi",
         [] {
             auto* d = new CLumiDlg;
             d->m_nGamma = 40;
             d->m_nOffset = -16;
             return d;
         }},
        {"info",
         [] {
             auto* d = new CInfoMPGDlg(nullptr, 32750);
             const char* texts[] = {"MPEG-2", "720", "480", "9800000", "29.97", "4:3"};
             for (int i = 0; i < 6; ++i)
                 d->m_arrInfo[i] = QString::fromLatin1(texts[i]);
             d->InitDialog();
             d->Fill();
             d->TrackCombo()->addItems(
                 {QStringLiteral("AC3 48000Hz 2ch"), QStringLiteral("MPA 48000Hz 2ch")});
             return d;
         }},
        {"avi", [&] { return new CAVISetDlg(source, aviSetting); }},
        {"stream", [] { return new CStreamSelect(1); }},
        {"wmv", [] { return new CWMVSet; }},
        {"wma", [] { return new CSetWMA; }},
        {"extract", [] { return new CExtraTypeDlg(1); }},
        {"volume", [] { return new CVolume(100); }},
    };
    int status = 0;
    for (const auto& [name, make] : dialogs) {
        // The unique_ptr deletes each dialog after its shot, before the next one is made.
        std::unique_ptr<CBaseDialog> dialog(make());
        if (!Shoot(*dialog, QStringLiteral("%1/%2-%3.png").arg(out, prefix, QString::fromLatin1(name))))
            status = 1;
    }
    return status;
}
