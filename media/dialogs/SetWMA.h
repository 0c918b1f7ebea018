// CSetWMA: the WMA settings dialog (40010, "Setting WMA(MS-AUDIO)"). It edits its own CAudioInfo
// copy: the kind (0 version 4, 1 version 7, 2 PRX file), the version-4 and version-7 system profile
// numbers, the PRX path and the two-pass flag. The lists have no default position: a stored number
// that matches no entry leaves its list without selection, and OK then stores -1 for it. Without
// version-4 profiles that list is empty and a stored kind 0 opens on "V7"; a kind out of range opens
// on "V4". A file dropped on the dialog becomes the PRX path.
//
// The caller overwrites m_info before running and copies it back after OK; the copy saves itself
// when the dialog is destroyed. Profile counts come from countFn (the platform's when empty).
// UI thread only.
#pragma once

#include "AudioInfo.h"
#include "BaseDialog.h"
#include "ProfileChoice.h"

#include <memory>

namespace Ui
{
class CSetWMA;
}

class CSetWMA : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40010;

    explicit CSetWMA(QWidget* owner = nullptr, ProfileCountFn countFn = {});
    ~CSetWMA() override;

    void OnDropPath(const QString& path) override;

    CAudioInfo m_info;
    Ui::CSetWMA* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void OnKindChanged(int kind);
    void OnBrowse();

    std::unique_ptr<Ui::CSetWMA> m_ui;
    ProfileCountFn m_countFn;
};
