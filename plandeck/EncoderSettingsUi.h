// The encoder settings dialogs the last wizard page shows, behind an interface so that tests answer
// instead of a person. Each returns true after OK (the record changed) and false after cancel (the
// record as it was). The parent is not owned. UI thread only.
#pragma once

#include "wintypes.h"

class CEncAVISetting;
class CInfo;
struct Mp4Choice;
class QWidget;

class IEncoderSettingsUi
{
  public:
    virtual ~IEncoderSettingsUi() = default;
    // The WMV settings dialog (CWMVSet) on the WMV part of info.
    virtual bool WmvSettings(CInfo& info, QWidget* parent) = 0;
    // The AVI codec dialog (CAVISetDlg) for pictures of the given format.
    virtual bool AviSettings(const BITMAPINFOHEADER& format, CEncAVISetting& setting, QWidget* parent) = 0;
    // The MP4/MKV settings dialog (CMp4SetDlg).
    virtual bool Mp4Settings(Mp4Choice& choice, QWidget* parent) = 0;
};

// The shared encoder dialogs of the media library.
class CMediaEncoderSettingsUi : public IEncoderSettingsUi
{
  public:
    bool WmvSettings(CInfo& info, QWidget* parent) override;
    bool AviSettings(const BITMAPINFOHEADER& format, CEncAVISetting& setting, QWidget* parent) override;
    bool Mp4Settings(Mp4Choice& choice, QWidget* parent) override;
};
