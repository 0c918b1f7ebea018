// CHeadlessHost: the ViewHost of the command line and the tests. It draws nothing; it records what
// the controller showed (previews, status, messages, questions, log lines) and answers questions and
// dialogs from the values set in its public answer fields. It also answers the audio codec manager's
// format chooser while installed (Install/Uninstall), so a play that asks for the AVI audio format
// runs without a window.
//
// UI thread only. The hooks run inside the controller's calls (onPump between pictures, so it may
// issue commands re-entrantly, as a user would).
#pragma once

#include "AcmChooser.h"
#include "ViewHost.h"

#include <functional>
#include <string>
#include <vector>

class CHeadlessHost : public ViewHost, public IAcmFormatChooserUi
{
  public:
    struct Message {
        std::wstring caption;
        std::wstring text;
    };

    CHeadlessHost();
    ~CHeadlessHost() override;

    // Makes this host the format chooser of the audio codec manager until Uninstall or destruction.
    void Install();
    void Uninstall();

    // Answers.
    bool answerYes = true;                          // AskYesNo
    bool acceptAviSettings = true;                  // AviSettingsDialog
    int streamChoice = 1;                           // StreamSelectDialog; -1 cancels
    bool acceptWmvSettings = true;                  // WmvSettingsDialog
    bool acceptMp4Settings = true;                  // Mp4SettingsDialog
    std::function<bool(SaveFileRequest&)> saveFile; // AskSaveFile; empty cancels
    int audioFormatTag = 1;                         // the chooser picks the first format of this tag...
    int audioRate = 48000; // ...with this rate (0: any), two channels, 16 bits for PCM
    bool cancelAudioFormat = false;
    std::vector<std::wstring> batchProjects;                  // what RunBatchDialog runs
    std::function<bool(SaveFileRequest&)> openFile;           // AskOpenFile; empty cancels
    std::function<bool(std::vector<std::wstring>&)> fileList; // FileListDialog; empty cancels
    std::function<bool(CInfo&)> outputSettings;               // OutputSettingsDialog; empty cancels
    std::function<void(const std::function<void(int, int)>&)> luminance; // LuminanceDialog: moves the sliders
    int extractKind = -1;                         // ExtractTypeDialog: the kind chosen; -1 cancels
    std::function<bool(CAudioInfo&)> wmaSettings; // WmaSettingsDialog; empty cancels
    int infoTrack = -1;                           // InfoTrackSelection
    int infoProgramme = -1;                       // InfoProgrammeSelection
    InfoSubtitleChoice infoSubtitle;              // InfoSubtitleSelection
    bool quitRequested = false;                   // PumpEvents reports a quit

    // Hooks.
    std::function<void()> onPump;
    std::function<void(const StatusPicture&)> onStatus;
    std::function<void(const BYTE*, const BITMAPINFOHEADER&, const PreviewPlacement&)> onPreview;
    std::function<void(const std::wstring&)> onLog;

    // Records.
    int previewCount = 0;
    int statusCount = 0;
    StatusPicture lastStatus;
    PreviewPlacement lastPreview;
    SliderLayout lastSlider;
    int sliderPos = 0;
    int invalidateCount = 0;
    int beepCount = 0;
    std::wstring title;
    std::vector<Message> messages;
    std::vector<Message> questions;
    std::vector<Message> errorBoxes;
    std::vector<std::wstring> logLines;
    std::vector<BYTE> clipboard; // the last packed DIB put on the clipboard
    std::wstring statusFolder;   // SetStatusInfo
    int statusQuality = -1;
    int luminanceShown = 0;
    bool resizeOpen = false;
    BITMAPINFOHEADER* resizeOut = nullptr;
    ClipRect* resizeClip = nullptr;
    bool infoOpen = false;
    InfoWindowContent info;
    int infoFills = 0;
    bool unfilteredOpen = false;
    const BYTE* unfilteredBits = nullptr;
    BITMAPINFOHEADER unfilteredPicture{};
    int unfilteredPaints = 0;
    struct ContextMenu {
        int menuId = 0;
        int popup = -1;
    };
    std::vector<ContextMenu> contextMenus;

    void DrawPreview(const BYTE* bits, const BITMAPINFOHEADER& picture,
                     const PreviewPlacement& place) override;
    void DrawStatus(const StatusPicture& status) override;
    void LayoutSlider(const SliderLayout& layout) override;
    void SetSliderPos(int pos) override { sliderPos = pos; }
    int SliderPos() const override { return sliderPos; }
    void Invalidate() override { ++invalidateCount; }
    void SetWindowTitle(const std::wstring& text) override { title = text; }
    void MessageBox(const std::wstring& caption, const std::wstring& text) override;
    bool AskYesNo(const std::wstring& caption, const std::wstring& text) override;
    void ShowErrorBox(const std::wstring& caption, const std::wstring& text) override;
    void SendLog(const std::wstring& line) override;
    void Beep() override { ++beepCount; }
    bool AskSaveFile(SaveFileRequest& request) override;
    bool AviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting) override;
    bool StreamSelectDialog(int& choice) override;
    bool WmvSettingsDialog(CInfo& info) override;
    bool Mp4SettingsDialog(Mp4Choice&) override { return acceptMp4Settings; }
    void RunBatchDialog(const std::function<void(const std::wstring&, int)>& start,
                        const std::function<void()>& stop) override;
    void* OwnerWindow() override { return nullptr; }
    bool AskOpenFile(SaveFileRequest& request) override { return openFile ? openFile(request) : false; }
    bool FileListDialog(std::vector<std::wstring>& list) override
    {
        return fileList ? fileList(list) : false;
    }
    void SetClipboardDib(const BYTE* packedDib, std::size_t bytes) override;
    bool OutputSettingsDialog(CInfo& info) override { return outputSettings ? outputSettings(info) : false; }
    void SetStatusInfo(const std::wstring& folder, int quality) override;
    void LuminanceDialog(int gamma, int offset, const std::function<void(int, int)>& setLumi) override;
    void OpenResizeDialog(const BITMAPINFOHEADER& source, BITMAPINFOHEADER* out, ClipRect* clip) override;
    void CloseResizeDialog() override;
    void OpenInfoWindow() override { infoOpen = true; }
    void CloseInfoWindow() override { infoOpen = false; }
    void FillInfoWindow(const InfoWindowContent& content) override;
    int InfoTrackSelection() override { return infoTrack; }
    int InfoProgrammeSelection() override { return infoProgramme; }
    InfoSubtitleChoice InfoSubtitleSelection() override { return infoSubtitle; }
    void OpenUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture) override;
    void RepaintUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture) override;
    void CloseUnfilteredWindow() override { unfilteredOpen = false; }
    void ShowContextMenu(int menuId, int popup, int x, int y) override;
    bool ExtractTypeDialog(int& kind) override;
    bool WmaSettingsDialog(CAudioInfo& info) override { return wmaSettings ? wmaSettings(info) : false; }
    bool PumpEvents() override;
    void Sleep(int ms) override;

    int Choose(void* owner, const std::wstring& title, const std::vector<AcmFormatChoice>& formats,
               int initial) override;

  private:
    bool m_installed = false;
};
