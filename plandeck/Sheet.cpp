#include "Sheet.h"

#include "Lang.h"
#include "Pages.h"

#include <QDir>

CSheet::CSheet(IEncoderSettingsUi& dialogs, IPathChooser& chooser, const QPixmap& watermark,
               const QPixmap& header, QWidget* parent)
    : CBasePropertySheetEx(parent), m_dialogs(dialogs), m_chooser(chooser)
{
    setWindowTitle(LoadLangString(44001, 44002));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setOption(QWizard::HaveHelpButton, false);
    setPixmap(QWizard::LogoPixmap, header);
    // The buttons speak the wizard's language, not the toolkit's.
    setButtonText(QWizard::BackButton, LoadLangString(44003, 44004));
    setButtonText(QWizard::NextButton, LoadLangString(44005, 44006));
    setButtonText(QWizard::FinishButton, LoadLangString(44007, 44008));
    setButtonText(QWizard::CancelButton, LoadLangString(44009, 44010));
    auto* start = new C0StartDlg;
    auto* end = new C5EndDlg;
    // The welcome and finish pages carry the watermark instead of a header.
    start->setPixmap(QWizard::WatermarkPixmap, watermark);
    end->setPixmap(QWizard::WatermarkPixmap, watermark);
    addPage(start);
    addPage(new C1PlandeckDlg);
    addPage(new C2EncFolderDlg);
    addPage(new C3ChoseAVIWMV);
    addPage(new C4IniFolder);
    addPage(end);
}

CSheet::~CSheet() = default;

QString CSheet::DefaultFolder()
{
    return QDir::homePath();
}
