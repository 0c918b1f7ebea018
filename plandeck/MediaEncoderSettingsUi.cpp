#include "EncoderSettingsUi.h"

#include "EncoderDialogs.h"

bool CMediaEncoderSettingsUi::WmvSettings(CInfo& info, QWidget* parent)
{
    return RunWmvSettingsDialog(info, parent) == 0;
}

bool CMediaEncoderSettingsUi::Mp4Settings(Mp4Choice& choice, QWidget* parent)
{
    return RunMp4SettingsDialog(choice, parent) == 0;
}

bool CMediaEncoderSettingsUi::AviSettings(const BITMAPINFOHEADER& format, CEncAVISetting& setting,
                                          QWidget* parent)
{
    return RunAviSettingsDialog(format, setting, parent) == 0;
}
