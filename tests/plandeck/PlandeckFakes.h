// Stand-ins for the people in front of Plandeck's dialogs.
#pragma once

#include "AcmChooser.h"
#include "EncAVISetting.h"
#include "EncoderSettingsUi.h"
#include "FakeChooser.h"
#include "Info.h"
#include "Pages.h"
#include "Sheet.h"

#include <QRadioButton>

#include <string>
#include <vector>

// Answers the encoder dialogs: OK with the given changes, or cancel.
class FakeEncoderUi : public IEncoderSettingsUi
{
  public:
    bool WmvSettings(CInfo& info, QWidget*) override
    {
        ++wmvShown;
        if (!ok)
            return false;
        info.m_wmv.kind = 2;
        info.m_wmv.profile8 = wmv8;
        info.m_wmv.prx = L"/prx/high.prx";
        info.m_wmv.twoPass = 1;
        return true;
    }
    bool AviSettings(const BITMAPINFOHEADER& format, CEncAVISetting& setting, QWidget*) override
    {
        ++aviShown;
        lastFormat = format;
        if (!ok)
            return false;
        setting.m_fccHandler = handler;
        setting.m_nQuality = 85;
        setting.m_nKeyFrame = 30;
        setting.m_nDataRate = 1200;
        setting.SetState(state.data(), static_cast<int>(state.size()));
        return true;
    }

    bool Mp4Settings(Mp4Choice& choice, QWidget*) override
    {
        ++mp4Shown;
        if (!ok)
            return false;
        choice = mp4;
        return true;
    }

    bool ok = true;
    Mp4Choice mp4; // what the MP4/MKV dialog gives
    int mp4Shown = 0;
    int wmv8 = 7; // the version-8 system profile chosen
    FOURCC handler = MakeFourCC('M', 'J', 'P', 'G');
    int wmvShown = 0;
    int aviShown = 0;
    BITMAPINFOHEADER lastFormat{};
    std::vector<BYTE> state{1, 2, 3, 4, 5, 6, 7};
};

// The audio format chooser: picks the first format offered, or cancels; installed for its lifetime.
class FakeAudioChooser : public IAcmFormatChooserUi
{
  public:
    FakeAudioChooser() { AcmSetFormatChooserUi(this); }
    ~FakeAudioChooser() override { AcmSetFormatChooserUi(nullptr); }
    int Choose(void*, const std::wstring&, const std::vector<AcmFormatChoice>& formats, int) override
    {
        ++shown;
        if (!ok || formats.empty())
            return -1;
        chosen = formats.front().format;
        return 0;
    }

    bool ok = true;
    int shown = 0;
    std::vector<BYTE> chosen;
};

// Takes an open wizard from its first page to page 5 with the given sources, encode folder, output
// kind and project folder, as a person clicking through it would; Next on page 5 writes the projects.
inline void FillUpToPage5(CSheet& sheet, FakeChooser& chooser, const QStringList& sources,
                          const QString& encodeFolder, int kind, const QString& projectFolder)
{
    sheet.next();
    chooser.files = sources;
    qobject_cast<C1PlandeckDlg*>(sheet.currentPage())->OnAdd();
    sheet.next();
    chooser.folder = encodeFolder;
    qobject_cast<C2EncFolderDlg*>(sheet.currentPage())->OnBrowse();
    sheet.next();
    qobject_cast<C3ChoseAVIWMV*>(sheet.currentPage())->Radio(kind)->click();
    sheet.next();
    chooser.folder = projectFolder;
    qobject_cast<C4IniFolder*>(sheet.currentPage())->OnBrowse();
}
