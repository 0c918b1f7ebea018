// Screenshots of every page of Plandeck's wizard, of the batch dialog and of the split-VOB list
// dialog, in the language of the environment, for people to look at. The wizard's settings dialogs
// and pickers are answered by stand-ins; projects go to a temporary folder.
//   dialog_screenshots OUTDIR PREFIX
#include "AppProfile.h"
#include "BatDlg.h"
#include "BatchTarget.h"
#include "DragListBoxEx.h"
#include "LISTDLG.h"
#include "PlandeckFakes.h"
#include "RecordingPower.h"
#include "WizardArt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{

void Save(QWidget& window, const QString& path)
{
    QApplication::processEvents();
    QTest::qWait(150);
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: dialog_screenshots OUTDIR PREFIX\n");
        return 2;
    }
    const QString stem = QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLocal8Bit(argv[2]));
    SetApplicationProfile("ZELT", "Plandeck");
    QTemporaryDir work;
    // The wizard takes a folder only when it can hold the files.
    QDir().mkpath(work.filePath("enc"));
    QDir().mkpath(work.filePath("prj"));

    FakeEncoderUi dialogs;
    FakeAudioChooser audio;
    FakeChooser chooser;
    CSheet sheet(dialogs, chooser, WizardWatermark(), WizardHeader());
    sheet.show();
    Save(sheet, stem + "-wizard-1.png");
    FillUpToPage5(sheet, chooser,
                  {"/media/dvd/VIDEO_TS/VTS_01_1.VOB", "/home/user/Videos/holiday 2024/beach.mpg",
                   "/home/user/Videos/a very long folder name that needs the tip/ceremony.mpeg"},
                  work.filePath("enc"), CSheet::kOutAvi, work.filePath("prj"));
    // Page 5 is shown now; back to the others to shoot them in order.
    for (int i = 0; i < 3; ++i)
        sheet.back();
    for (int page = 2; page <= 5; ++page) {
        Save(sheet, stem + QStringLiteral("-wizard-%1.png").arg(page));
        sheet.next();
    }
    Save(sheet, stem + "-wizard-6.png");
    sheet.hide();

    CBatchFunctions target({}, {});
    CRecordingPower power;
    CBatDlg batch(nullptr, target, power, chooser);
    batch.show();
    for (const char* project : {"/home/user/projects/0000_VTS_01_1.ini", "/home/user/projects/0001_beach.ini",
                                "/home/user/projects/0002_ceremony.ini"})
        batch.List()->AddString(QString::fromUtf8(project));
    batch.List()->SetCurSel(1);
    batch.EndChoice()->setCurrentIndex(CBatDlg::kExitIndex);
    Save(batch, stem + "-batch.png");
    batch.hide();

    QStringList vobs;
    for (int i = 1; i <= 4; ++i)
        vobs << QStringLiteral("/media/dvd/VIDEO_TS/VTS_01_%1.VOB").arg(i);
    CLISTDLG list(vobs, nullptr, chooser);
    list.show();
    list.List()->SetCurSel(2);
    Save(list, stem + "-list.png");
    return 0;
}
