// CInfoMPGDlg: the modeless file information window (40005, "Info"). The view fills m_arrInfo (20
// texts; 0 to 6 are type, width, height, bit rate, frame rate, aspect and damaged packets), the
// programme, track and subtitle choices, then calls Fill. A change of the track emits
// command(trackCommand), of the programme command(kProgrammeCommand), of the subtitle choice
// command(kSubtitleCommand); OK and closing the window emit
// command(closeCommand), and the receiver releases the window (deleteLater). UI thread only.
#pragma once

#include "BaseDialog.h"

#include <QStringList>

#include <memory>

namespace Ui
{
class CInfoMPGDlg;
}
class QCheckBox;
class QComboBox;

class CInfoMPGDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40005;
    static constexpr int kTexts = 20;
    static constexpr int kTrackCommand = 61453;
    static constexpr int kProgrammeCommand = 61455;
    static constexpr int kSubtitleCommand = 61456;

    CInfoMPGDlg(QWidget* owner, int closeCommand, int trackCommand = kTrackCommand);
    ~CInfoMPGDlg() override;

    // Creates the window modeless and places it: its left edge half its width left of the owner's
    // right edge, its top at the owner's top.
    void ShowBesideOwner();
    // Texts 0 to 6 into their fields.
    void Fill();
    QComboBox* TrackCombo() const;
    QComboBox* ProgrammeCombo() const;
    // The subtitle stream (item 0: none), what is done with it (item 0: copied into MKV, 1: burned
    // in) and the forced-only check box; a change of any emits command(kSubtitleCommand).
    QComboBox* SubtitleCombo() const;
    QComboBox* SubtitleModeCombo() const;
    QCheckBox* ForcedCheck() const;

    QStringList m_arrInfo;
    Ui::CInfoMPGDlg* Form() const { return m_ui.get(); }

  signals:
    void command(int id);

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<Ui::CInfoMPGDlg> m_ui;
    int m_closeCommand;
    int m_trackCommand;
};
