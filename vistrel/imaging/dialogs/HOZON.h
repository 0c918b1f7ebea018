// CHOZON: the output settings dialog (40006, "Save Setting"). It edits its own CInfo copy: output
// folder, JPEG quality (corrected while typing into 1-100), picture interval (at least 1, checked at
// OK), default deinterlace mode, what to do when an output file exists, and the volume (through the
// volume dialog); and the registry position kept in "Setting.ini", read when the dialog is made and
// written on OK.
//
// The caller overwrites m_info with its record before running the dialog and copies it back after
// OK, then settles the folder (CInfo::ValidateDir). The copy saves itself when the dialog is
// destroyed, so a cancelled dialog writes the caller's values. iniPath names "Setting.ini" (the
// program's when empty). UI thread only.
#pragma once

#include "BaseDialog.h"
#include "Info.h"

#include <memory>
#include <string>

namespace Ui
{
class CHOZON;
}

class CHOZON : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40006;

    explicit CHOZON(QWidget* owner = nullptr, std::string iniPath = {});
    ~CHOZON() override;

    CInfo m_info;
    std::string m_strRegPos;
    Ui::CHOZON* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void OnQualityTyped(int value);
    void OnBrowse();
    void OnAudioSetting();

    std::unique_ptr<Ui::CHOZON> m_ui;
    std::string m_iniPath;
    int m_nQuality = 0;
    int m_nPerFile = 0;
    bool m_ready = false;
};
