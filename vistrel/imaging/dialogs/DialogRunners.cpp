#include "DialogRunners.h"

#include "ErrorNumbers.h"
#include "HOZON.h"
#include "LumiDlg.h"

int RunOutputSettingsDialog(CInfo& info, QWidget* parent, const std::string& iniPath)
{
    CHOZON dialog(parent, iniPath);
    dialog.m_info = info;
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    info = dialog.m_info;
    return 0;
}

void RunLuminanceDialog(int gamma, int offset, QWidget* parent, const std::function<void(int, int)>& setLumi)
{
    CLumiDlg dialog(parent);
    dialog.m_nGamma = gamma;
    dialog.m_nOffset = offset;
    QObject::connect(&dialog, &CLumiDlg::lumiChanged, &dialog, [&setLumi](int g, int o) {
        if (setLumi)
            setLumi(g, o);
    });
    dialog.exec();
}
