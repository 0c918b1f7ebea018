// CStreamSelect: the kind-of-stream dialog (40007). m_nValue non-zero selects "Video+Audio", zero
// "Video Only"; OK stores 1 for "Video+Audio" and 0 otherwise. UI thread only.
#pragma once

#include "BaseDialog.h"

#include <memory>

namespace Ui
{
class CStreamSelect;
}

class CStreamSelect : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40007;

    explicit CStreamSelect(int value = 1, QWidget* owner = nullptr);
    ~CStreamSelect() override;

    int m_nValue;
    Ui::CStreamSelect* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    std::unique_ptr<Ui::CStreamSelect> m_ui;
};
