#include "EncoderDialogs.h"

#include "AVISetDlg.h"
#include "ErrorNumbers.h"
#include "ExtraTypeDlg.h"
#include "Mp4SetDlg.h"
#include "SetWMA.h"
#include "StreamSelect.h"
#include "Volume.h"
#include "WMVSet.h"

int RunAviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting, QWidget* parent)
{
    CAVISetDlg dialog(format, setting, parent);
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    dialog.Store(setting);
    return 0;
}

int RunStreamSelectDialog(int& value, QWidget* parent)
{
    CStreamSelect dialog(value, parent);
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    value = dialog.m_nValue;
    return 0;
}

int RunWmvSettingsDialog(CInfo& info, QWidget* parent, ProfileCountFn countFn)
{
    CWMVSet dialog(parent, std::move(countFn));
    dialog.m_info = info;
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    info = dialog.m_info;
    return 0;
}

int RunMp4SettingsDialog(Mp4Choice& choice, QWidget* parent)
{
    CMp4SetDlg dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    choice = dialog.m_choice;
    return 0;
}

int RunWmaSettingsDialog(CAudioInfo& info, QWidget* parent, ProfileCountFn countFn)
{
    CSetWMA dialog(parent, std::move(countFn));
    dialog.m_info = info;
    if (dialog.exec() != QDialog::Accepted)
        return kErrorCancelled;
    info = dialog.m_info;
    return 0;
}

int RunExtraTypeDialog(int& value, QWidget* parent)
{
    CExtraTypeDlg dialog(value, parent);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        value = dialog.m_nValue;
    return result;
}

int RunVolumeDialog(int value, QWidget* parent)
{
    CVolume dialog(value, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.m_nValue : value;
}
