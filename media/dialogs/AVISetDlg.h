// CAVISetDlg: the AVI codec dialog (40016, "Set AVI Codec"). It lists the installed video
// compressors that accept the caller's frame format (at most 50), plus "UnCompressed(24bit RGB)"
// (handler "DIB ") for 24-bit frames, and edits quality (0-100), key frame interval and data rate
// (0-999999 each), the handler and the compressor's state block.
//
// The dialog works on copies taken from the settings when made; after OK, Store() writes them back
// into a settings record. The state block is owned by the dialog. "Setting..." and "About..." show
// the compressor's own dialogs (VfwDialogs.h). UI thread only.
#pragma once

#include "BaseDialog.h"
#include "EncAVISetting.h"
#include "VfwApi.h"

#include <memory>
#include <vector>

namespace Ui
{
class CAVISetDlg;
}

class CAVISetDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40016;
    static constexpr int kMaxCompressors = 50;

    CAVISetDlg(const BITMAPINFOHEADER& format, const CEncAVISetting& setting, QWidget* owner = nullptr);
    ~CAVISetDlg() override;

    // Quality, key frame, data rate, handler and a copy of the state block into setting.
    void Store(CEncAVISetting& setting) const;

    int m_nQuality;
    int m_nKeyFrame;
    int m_nDataRate;
    FOURCC m_fccHandler;
    std::vector<BYTE> m_state; // empty: no state block
    const std::vector<ICINFO>& Entries() const { return m_entries; }
    Ui::CAVISetDlg* Form() const { return m_ui.get(); }

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

  private:
    void FillCodecList();
    void OnSelectionChanged();
    void OnQualityTyped(int value);
    void OnKeyFrameTyped(int value);
    void OnDefault();
    void OnSetting();
    void OnAbout();
    void ShowNumbers();
    // The handler of the selected entry; the current one when nothing is selected.
    FOURCC SelectedHandler() const;

    std::unique_ptr<Ui::CAVISetDlg> m_ui;
    BITMAPINFOHEADER m_format;
    std::vector<ICINFO> m_entries;
    bool m_ready = false;
};
