// CResizeDlg: the modeless clipping and resizing dialog (40015, "Clipping+Resize"). It edits the
// view's clip rectangle and output size in place while the preview follows.
//
// Making it applies the stored "DST_WIDTH", "DST_HEIGHT" (default: the output header's size) and
// "CLIP_LEFT", "CLIP_RIGHT", "CLIP_TOP", "CLIP_BOTTOM" (default 0) of section "DATA" at once. The
// clip is always (left, top, W - right, H - bottom) of the source picture W x H. A margin change
// keeps the clip at least one pixel wide and high and resets the output size to the clip size;
// margins below 0 are not accepted and the output is at least 1 x 1. Presets and Clear set the size.
// After every change `command(changedCommand)` is emitted; OK and closing the window store the six
// keys and emit `command(closeCommand)`; the receiver releases the dialog (deleteLater).
//
// out and clip are the view's and must outlive the dialog. UI thread only.
#pragma once

#include "BaseDialog.h"
#include "ClipRect.h"

#include <memory>

namespace Ui
{
class CResizeDlg;
}
class QRadioButton;

class CResizeDlg : public CBaseDialog
{
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 40015;
    static constexpr int kChangedCommand = 61454;
    static constexpr int kCloseCommand = 61452;

    CResizeDlg(QWidget* owner, const BITMAPINFOHEADER& source, BITMAPINFOHEADER* out, ClipRect* clip,
               int changedCommand = kChangedCommand, int closeCommand = kCloseCommand);
    ~CResizeDlg() override;

    // "Original %d x %d\nClipSize %d x %d".
    QString InfoText() const;
    Ui::CResizeDlg* Form() const { return m_ui.get(); }

    int m_nWidth;
    int m_nHeight;
    int m_nBottom;
    int m_nLeft;
    int m_nRight;
    int m_nTop;

  signals:
    void command(int id);

  protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void Apply();
    void OnTop(int v);
    void OnLeft(int v);
    void OnRight(int v);
    void OnBottom(int v);
    void ResetSizeToClip();
    void OnPreset(int width, int height);
    void OnClear();
    void StoreKeys() const;

    std::unique_ptr<Ui::CResizeDlg> m_ui;
    BITMAPINFOHEADER m_source;
    BITMAPINFOHEADER* m_pOut;
    ClipRect* m_pClip;
    int m_changedCommand;
    int m_closeCommand;
    bool m_ready = false;
    bool m_applying = false;
};
