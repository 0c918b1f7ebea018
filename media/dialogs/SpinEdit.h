// CSpinEdit: an integer edit with an up-down control, as a dialog's edit with its buddy spin. The
// arrows step only inside the spin range (SetSpinRange); typing accepts any integer of the wider
// typing range (the QSpinBox range), so a dialog can correct or refuse what was typed itself.
// UI thread only.
#pragma once

#include <QSpinBox>

class CSpinEdit : public QSpinBox
{
    Q_OBJECT
  public:
    explicit CSpinEdit(QWidget* parent = nullptr);

    void SetSpinRange(int low, int high);
    // What may be typed; the default is 0 to 99999999.
    void SetTypingRange(int low, int high) { setRange(low, high); }
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    int m_low = 0;
    int m_high = 100;
};
