// CVolume: the audio volume dialog (40017, "Audio Volume"): one integer edit, percent. OK stores the
// integer typed without a range check; text that is no integer keeps the dialog open with a message.
// UI thread only.
#pragma once

#include "BaseDialog.h"

#include <memory>

namespace Ui
{
class CVolume;
}

class CVolume : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40017;

    explicit CVolume(int value = 100, QWidget* owner = nullptr);
    ~CVolume() override;

    int m_nValue;
    Ui::CVolume* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    std::unique_ptr<Ui::CVolume> m_ui;
};
