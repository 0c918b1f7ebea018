// CLumiDlg: the luminance dialog (40008, "Luminance Filter"), modal. Two sliders, gamma and offset,
// -256 to 256, with edits that show the values. Every slider move emits lumiChanged(gamma, offset),
// which the view answers by setting the filter and previewing the current picture (the registered
// message "WM_SETLUMI" of the platform program). Typing a value into an edit moves its slider. The
// dialog's result is not used: the last values sent stay in force. UI thread only.
#pragma once

#include "BaseDialog.h"

#include <memory>

namespace Ui
{
class CLumiDlg;
}

class CLumiDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40008;
    static constexpr int kLimit = 256;

    explicit CLumiDlg(QWidget* owner = nullptr);
    ~CLumiDlg() override;

    int m_nGamma = 0;
    int m_nOffset = 0;
    Ui::CLumiDlg* Form() const { return m_ui.get(); }

  signals:
    void lumiChanged(int gamma, int offset);

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void OnSlider();

    std::unique_ptr<Ui::CLumiDlg> m_ui;
    bool m_ready = false;
};
