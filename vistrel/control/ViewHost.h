// ViewHost: everything the controller CVistrelView needs from a screen. The controller owns no
// window; it calls its host to draw, to ask and to pump events. Two hosts exist: the Qt widget host
// of the GUI (WidgetHost.h) and the headless host of the command line and the tests (HeadlessHost.h).
//
// Contract: every call comes from the user-interface thread, from inside the controller. Pointers
// passed in are valid only for the call. Dialog calls work on the caller's record and change it only
// when they return true (OK); false means cancelled. PumpEvents may run any command of the
// controller re-entrantly (the engine's nested loop).
#pragma once

#include "ClipRect.h"
#include "SaveFileRequest.h"
#include "StatusBoxes.h"
#include "wintypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CAudioInfo;
class CEncAVISetting;
class CInfo;
struct Mp4Choice;

struct SliderLayout {
    int rangeMax = 0; // stream length / 2048, 0 without a source
    int pos = 0;
    int tickFrequency = 0;
    int selStart = 0; // the range in slider units, (0, 0) when the range is off
    int selEnd = 0;
};

// What the file-information window shows: the document's texts (0 to 6: type, width, height, bit
// rate, frame rate, aspect, damaged packets), the programmes (their numbers) with the open one, the
// eight track texts, the selected track (-1 none) and whether the window takes input (not while an
// extraction runs, so the track cannot change under the decoder).
// The subtitle choice of the information window: the stream (-1 none), copied into Matroska (mode 0)
// or burned in (1), and whether only the forced subtitles are burned.
struct InfoSubtitleChoice {
    int subtitle = -1;
    int mode = 0;
    bool forcedOnly = false;
};

struct InfoWindowContent {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> programmes;
    int selectedProgramme = -1;
    std::vector<std::wstring> tracks;
    int selectedTrack = -1;
    std::vector<std::wstring> subtitles; // "none" first, then each subtitle stream
    InfoSubtitleChoice subtitle;
    bool enabled = true;
};

class ViewHost
{
  public:
    virtual ~ViewHost() = default;

    // The preview: bits described by picture, placed as given.
    virtual void DrawPreview(const BYTE* bits, const BITMAPINFOHEADER& picture,
                             const PreviewPlacement& place) = 0;
    virtual void DrawStatus(const StatusPicture& status) = 0;
    virtual void LayoutSlider(const SliderLayout& layout) = 0;
    virtual void SetSliderPos(int pos) = 0;
    // The slider's current position, after the user moved it.
    virtual int SliderPos() const = 0;
    // The view is repainted from the controller's state (grey, then preview and status).
    virtual void Invalidate() = 0;
    virtual void SetWindowTitle(const std::wstring& text) = 0;

    // An OK message box.
    virtual void MessageBox(const std::wstring& caption, const std::wstring& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::wstring& caption, const std::wstring& text) = 0;
    // The error box of an error report.
    virtual void ShowErrorBox(const std::wstring& caption, const std::wstring& text) = 0;
    // One line to the log program.
    virtual void SendLog(const std::wstring& line) = 0;
    virtual void Beep() = 0;

    // The save-file dialog.
    virtual bool AskSaveFile(SaveFileRequest& request) = 0;
    // The AVI codec settings dialog for pictures of the given format.
    virtual bool AviSettingsDialog(const BITMAPINFOHEADER& format, CEncAVISetting& setting) = 0;
    // The kind-of-stream choice: 0 video only, 1 video and audio; false when cancelled.
    virtual bool StreamSelectDialog(int& choice) = 0;
    // The WMV settings dialog on the output settings.
    virtual bool WmvSettingsDialog(CInfo& info) = 0;
    // The MP4/Matroska settings dialog; false when cancelled.
    virtual bool Mp4SettingsDialog(Mp4Choice& choice) = 0;
    // The batch dialog: runs the project list, calling start for each project with its batch number
    // (it returns when the project has ended) and stop for "Bat Stop"; returns when the dialog closes.
    virtual void RunBatchDialog(const std::function<void(const std::wstring&, int)>& start,
                                const std::function<void()>& stop) = 0;
    // The window that owns dialogs of the platform layer (a QWidget* or null).
    virtual void* OwnerWindow() = 0;

    // The commands of the view. A host without one of these windows or dialogs answers as if it was
    // cancelled. Modeless windows report back as view commands: the clipping and resizing dialog
    // sends 61454 on every change and 61452 when it closes; the information window 61453 when its
    // track changes, 61455 when its programme changes and 32750 when it closes; the
    // unfiltered-picture window 61449 when it closes.

    // The open-file dialog.
    virtual bool AskOpenFile(SaveFileRequest& /*request*/) { return false; }
    // The split-VOB list dialog on list, replaced after OK.
    virtual bool FileListDialog(std::vector<std::wstring>& /*list*/) { return false; }
    // Puts a packed DIB (header and RGB24 bits) on the clipboard as an image; nothing happens when
    // the clipboard cannot be had.
    virtual void SetClipboardDib(const BYTE* /*packedDib*/, std::size_t /*bytes*/) {}
    // The output-settings dialog on info.
    virtual bool OutputSettingsDialog(CInfo& /*info*/) { return false; }
    // The status bar panes of the frame: the output folder and the JPEG quality.
    virtual void SetStatusInfo(const std::wstring& /*folder*/, int /*quality*/) {}
    // The modal luminance dialog from gamma and offset; setLumi runs for every change.
    virtual void LuminanceDialog(int /*gamma*/, int /*offset*/,
                                 const std::function<void(int, int)>& /*setLumi*/)
    {
    }
    // The modeless clipping and resizing dialog over a source picture; it edits out (width and
    // height) and clip in place until CloseResizeDialog. Both outlive the dialog.
    virtual void OpenResizeDialog(const BITMAPINFOHEADER& /*source*/, BITMAPINFOHEADER* /*out*/,
                                  ClipRect* /*clip*/)
    {
    }
    virtual void CloseResizeDialog() {}
    // The modeless file-information window.
    virtual void OpenInfoWindow() {}
    virtual void CloseInfoWindow() {}
    virtual void FillInfoWindow(const InfoWindowContent& /*content*/) {}
    // The track chosen in the information window's combo box; -1 when none.
    virtual int InfoTrackSelection() { return -1; }
    // The programme chosen in the information window (an index into its list); -1 when none.
    virtual int InfoProgrammeSelection() { return -1; }
    // The subtitle choice the information window shows.
    virtual InfoSubtitleChoice InfoSubtitleSelection() { return {}; }
    // The unfiltered-picture window: the decoder's picture at its own size, repainted for every picture.
    virtual void OpenUnfilteredWindow(const BYTE* /*bits*/, const BITMAPINFOHEADER& /*picture*/) {}
    virtual void RepaintUnfilteredWindow(const BYTE* /*bits*/, const BITMAPINFOHEADER& /*picture*/) {}
    virtual void CloseUnfilteredWindow() {}
    // Popup 0 or 1 of context menu 140 or 141 at a point of the view; the chosen command goes to the
    // main window after the menu has closed.
    virtual void ShowContextMenu(int /*menuId*/, int /*popup*/, int /*x*/, int /*y*/) {}
    // The kind-of-extraction dialog: 0 unconverted, 1 WAV, 2 WMA.
    virtual bool ExtractTypeDialog(int& /*kind*/) { return false; }
    // The WMA settings dialog on the audio settings.
    virtual bool WmaSettingsDialog(CAudioInfo& /*info*/) { return false; }

    // Handles waiting events once; true when the program was asked to quit.
    virtual bool PumpEvents() = 0;
    // The wait between pumps while paused.
    virtual void Sleep(int ms) = 0;
};
