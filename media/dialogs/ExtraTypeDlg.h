// CExtraTypeDlg: the kind-of-extraction dialog (40013): 0 the source's own audio form, 1 WAV
// through the codec manager, 2 WMA. The button of m_nValue is selected; OK stores the number of the
// selected button (a value out of range selects none, and OK without a choice keeps it). UI thread.
#pragma once

#include "BaseDialog.h"

#include <memory>

namespace Ui
{
class CExtraTypeDlg;
}
class QRadioButton;

class CExtraTypeDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40013;

    explicit CExtraTypeDlg(int value = 0, QWidget* owner = nullptr);
    ~CExtraTypeDlg() override;

    int m_nValue;
    Ui::CExtraTypeDlg* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    QRadioButton* Button(int kind) const;

    std::unique_ptr<Ui::CExtraTypeDlg> m_ui;
};
