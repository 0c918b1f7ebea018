// CWMVSet: the WMV settings dialog (40014, "Set WMV Encode"). It edits its own CInfo copy: the kind
// (0 version 4, 1 version 7, 2 version 8, 3 PRX file), the three 1-based system profile numbers, the
// PRX path and the two-pass flag. A version without system profiles gets an empty list, whose number
// is -1 after OK; a stored kind 0 without version-4 profiles opens on "V7". A file dropped on the
// dialog becomes the PRX path.
//
// The caller overwrites m_info with its record before running the dialog and copies it back after
// OK; the copy saves itself when the dialog is destroyed (so the caller's values reach the profile
// on cancel too). The profile counts come from countFn (the platform's when empty). UI thread only.
#pragma once

#include "BaseDialog.h"
#include "Info.h"
#include "ProfileChoice.h"

#include <memory>

namespace Ui
{
class CWMVSet;
}

class CWMVSet : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40014;
    // Positions selected when the stored number matches no entry.
    static constexpr int kDefaultV4 = 12;
    static constexpr int kDefaultV7 = 17;
    static constexpr int kDefaultV8 = 16;

    explicit CWMVSet(QWidget* owner = nullptr, ProfileCountFn countFn = {});
    ~CWMVSet() override;

    void OnDropPath(const QString& path) override;

    CInfo m_info;
    Ui::CWMVSet* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void OnKindChanged(int kind);
    void OnBrowse();

    std::unique_ptr<Ui::CWMVSet> m_ui;
    ProfileCountFn m_countFn;
};
