// CMp4SetDlg: the MP4/MKV settings dialog (40018): container, codec, quality as a constant rate
// factor or a target bitrate in one or two passes, the encoder's preset and the AAC bitrate. It edits
// its own copy of the choice; m_choice holds the result after OK. UI thread only.
#pragma once

#include "BaseDialog.h"
#include "Mp4Choice.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CMp4SetDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40018;

    explicit CMp4SetDlg(const Mp4Choice& choice, QWidget* owner = nullptr);

    Mp4Choice m_choice;

    QComboBox* container = nullptr;
    QComboBox* codec = nullptr;
    QRadioButton* crfMode = nullptr;
    QSpinBox* crf = nullptr;
    QRadioButton* bitrateMode = nullptr;
    QSpinBox* bitrate = nullptr;
    QCheckBox* twoPass = nullptr;
    QComboBox* preset = nullptr;
    QSpinBox* audioBitrate = nullptr;

  protected:
    void OnOK() override;
    void OnCancel() override;

  private:
    void UpdateRateControls();
};
