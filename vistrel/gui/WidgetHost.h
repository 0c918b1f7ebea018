// CWidgetHost: the ViewHost of the GUI, a QWidget that is the view area of the main frame. It keeps
// what the controller drew last (the preview picture and its placement, the status boxes) and paints
// it: grey background (128, 128, 128), the preview stretched into its rectangle, the boxes filled
// with their colours and their black text centred on one line. The position slider covers the bottom
// 30 pixels. The preview keeps the size the controller gives it (the output at its display shape and
// the zoom) and is laid out again on every resize (PreviewFit.h): centred above the slider where it
// fits, otherwise scrolled with scroll bars, by dragging it with the left button or by the wheel with
// Shift held (the wheel alone zooms); or, when the controller asks for it, fitted to the window. The
// zoom in effect shows in the frame's status bar. Questions
// and messages are QMessageBox; events are pumped with processEvents, the nested loop the engine relies on.
//
// The settings and filter dialogs are the real ones (DialogRunners.h, EncoderDialogs.h). The modeless
// clipping and resizing dialog and the information window report back as view commands; the host
// keeps the dialog's clip rectangle and copies it into the view's before every report. The batch
// dialog is still a multiple-selection open dialog whose projects run in the order chosen.
//
// The view (SetView) is not owned and must outlive painting; the frame owns this widget. UI thread.
#pragma once

#include "PreviewFit.h"
#include "ViewHost.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class CInfoMPGDlg;
class CResizeDlg;
class CShorityu;
class CSliderSelect;
class CVistrelView;
class QScrollBar;

class CWidgetHost : public QWidget, public ViewHost
{
    Q_OBJECT
  public:
    explicit CWidgetHost(QWidget* parent = nullptr);
    ~CWidgetHost() override;

    void SetView(CVistrelView* view) { m_view = view; }
    CSliderSelect* Slider() const { return m_slider; }
    // What is painted now (for checks).
    const std::vector<StatusBox>& Boxes() const { return m_boxes; }
    bool HasPreview() const { return !m_preview.isNull(); }
    // Where the whole picture is drawn, and the part of the view it shows in.
    QRect PreviewRect() const { return m_layout.dest; }
    QRect PreviewViewport() const { return m_layout.viewport; }
    QScrollBar* HorizontalScrollBar() const { return m_hBar; }
    QScrollBar* VerticalScrollBar() const { return m_vBar; }
    // The zoom in effect as the status bar shows it ("800%", "Fit 63%"); empty without a preview.
    QString ZoomText() const;

    void DrawPreview(const BYTE* bits, const BITMAPINFOHEADER& picture,
                     const PreviewPlacement& place) override;
    void DrawStatus(const StatusPicture& status) override;
    void LayoutSlider(const SliderLayout& layout) override;
    void SetSliderPos(int pos) override;
    int SliderPos() const override;
    void Invalidate() override;
    void SetWindowTitle(const std::wstring& text) override;
    void MessageBox(const std::wstring& caption, const std::wstring& text) override;
    bool AskYesNo(const std::wstring& caption, const std::wstring& text) override;
    void ShowErrorBox(const std::wstring& caption, const std::wstring& text) override;
    void SendLog(const std::wstring& line) override;
    void Beep() override;
    bool AskSaveFile(SaveFileRequest& request) override;
    bool AviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting) override;
    bool StreamSelectDialog(int& choice) override;
    bool WmvSettingsDialog(CInfo& info) override;
    bool Mp4SettingsDialog(Mp4Choice& choice) override;
    void RunBatchDialog(const std::function<void(const std::wstring&, int)>& start,
                        const std::function<void()>& stop) override;
    void* OwnerWindow() override { return this; }
    bool AskOpenFile(SaveFileRequest& request) override;
    bool FileListDialog(std::vector<std::wstring>& list) override;
    void SetClipboardDib(const BYTE* packedDib, std::size_t bytes) override;
    void SetStatusInfo(const std::wstring& folder, int quality) override;
    void OpenUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture) override;
    void RepaintUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture) override;
    void CloseUnfilteredWindow() override;
    void ShowContextMenu(int menuId, int popup, int x, int y) override;
    CShorityu* UnfilteredWindow() const { return m_unfiltered; }
    bool OutputSettingsDialog(CInfo& info) override;
    void LuminanceDialog(int gamma, int offset, const std::function<void(int, int)>& setLumi) override;
    void OpenResizeDialog(const BITMAPINFOHEADER& source, BITMAPINFOHEADER* out, ClipRect* clip) override;
    void CloseResizeDialog() override;
    void OpenInfoWindow() override;
    void CloseInfoWindow() override;
    void FillInfoWindow(const InfoWindowContent& content) override;
    int InfoTrackSelection() override;
    int InfoProgrammeSelection() override;
    InfoSubtitleChoice InfoSubtitleSelection() override;
    bool ExtractTypeDialog(int& kind) override;
    bool WmaSettingsDialog(CAudioInfo& info) override;
    // The open modeless dialogs (null when closed), for checks.
    CResizeDlg* ResizeDialog() const;
    CInfoMPGDlg* InfoWindow() const;
    bool PumpEvents() override;
    void Sleep(int ms) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Hands a report of a modeless dialog to the view.
    void SendViewCommand(int id);
    // Lays the preview out at the scroll position asked for, places the scroll bars and shows the zoom.
    void ArrangePreview();
    void ScrollPreviewTo(const QPoint& scroll);
    // The preview's layout at a scroll position, in the view as it is now.
    PreviewLayout LayoutAt(const QPoint& scroll) const;

    CVistrelView* m_view = nullptr;
    CSliderSelect* m_slider;
    QImage m_preview;      // the clipped source area, top-down
    QSize m_previewZoomed; // the size the controller asked for
    double m_previewZoom = 1.0;
    bool m_previewFit = false;
    PreviewLayout m_layout;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
    // A drag of the picture: where the button went down and the scroll position then.
    bool m_panning = false;
    QPoint m_panFrom;
    QPoint m_panScroll;
    std::vector<StatusBox> m_boxes;
    QPointer<CResizeDlg> m_resizeDlg;
    QPointer<CInfoMPGDlg> m_infoDlg;
    CShorityu* m_unfiltered = nullptr; // the unfiltered-picture window, null when closed
};

// "Text|pattern;pattern|Text|pattern|" as the platform's file dialogs take it, in Qt's form
// "Text (pattern pattern);;Text (pattern)".
QString QtFileFilter(const std::wstring& filter);
// The extension a save dialog gives a name typed without one under a Qt name filter: the filter's
// first pattern's, in lower case ("PNG (*.PNG)" gives "png"), or defaultSuffix when that pattern
// names no single extension ("all (*.*)").
QString SuffixOfFilter(const QString& nameFilter, const QString& defaultSuffix);
