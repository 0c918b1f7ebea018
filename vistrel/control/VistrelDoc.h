// CVistrelDoc: what the whole view works with — the engine state, the source path, the output
// switches and paths, the preview interval, the output and audio settings records and the texts of
// the file-information window. It reads and writes no document file; the settings records store
// themselves.
//
// The modified flag is the user-run flag: set while a play, an audio extraction or a section copy
// runs. While it is set, SaveModified sends Stop to the view and refuses to close.
// The document handles the output-switch and preview commands (ICommandTarget). It needs the
// application profile (SetApplicationProfile) before it is made. UI thread only.
#pragma once

#include "AudioInfo.h"
#include "CommandTarget.h"
#include "Info.h"
#include "wintypes.h"

#include <functional>
#include <string>
#include <vector>

class IViewSeam;

// What one command-line run asks for beyond the stored settings: an output folder and an image
// interval (empty / 0: the stored ones), the kinds of image files to write, and whether the
// projects' AVI, WMV or MP4 output is written at all.
struct RunOutputChoice {
    std::wstring folder;
    int interval = 0;
    bool jpg = false;
    bool bmp = false;
    bool tif = false;
    bool png = false;
    bool video = true;
};

// Engine states.
inline constexpr int kStateRunning = 0;
inline constexpr int kStatePaused = 3;
inline constexpr int kStateStopped = 5;
inline constexpr int kStateStepOne = 6;

class CVistrelDoc : public ICommandTarget
{
  public:
    static constexpr int kFileInfoCount = 20;

    CVistrelDoc();
    ~CVistrelDoc() override;
    CVistrelDoc(const CVistrelDoc&) = delete;
    CVistrelDoc& operator=(const CVistrelDoc&) = delete;

    // The view the document talks to; null until the controller is attached.
    void AttachView(IViewSeam* view) { m_pView = view; }
    IViewSeam* GetView() const { return m_pView; }

    CInfo m_info{TRUE};
    CAudioInfo m_audioInfo;
    std::vector<std::wstring> m_arrFileInfo = std::vector<std::wstring>(kFileInfoCount);
    int m_nState = kStateStopped;
    int m_nPreviewInterval = 1;
    std::wstring m_strSource;
    BOOL m_bOutAVI = FALSE;
    std::wstring m_strAviPath;
    BOOL m_bOutWMV = FALSE;
    std::wstring m_strWmvPath;
    BOOL m_bOutMP4 = FALSE; // MP4 or Matroska, as m_info.m_mp4 chooses
    std::wstring m_strMp4Path;
    BOOL m_bOutBMP = FALSE;
    BOOL m_bOutJPG = FALSE;
    BOOL m_bOutTIF = FALSE;
    BOOL m_bOutPNG = FALSE;
    BOOL m_bExtracting = FALSE;
    int m_nAviAudio = 1;

    // How many of the video outputs (AVI, WMV, MP4) are on; a project holds exactly one.
    int VideoOutputCount() const { return (m_bOutAVI ? 1 : 0) + (m_bOutWMV ? 1 : 0) + (m_bOutMP4 ? 1 : 0); }

    BOOL IsSourceOpen() const { return m_strSource.empty() ? FALSE : TRUE; }

    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // Opens the file for reading (the check every document open makes), then asks the view to open
    // it as the source. FALSE when the file cannot be read (OpenError() tells why) or the view fails.
    BOOL OnOpenDocument(const std::wstring& path);
    // The system's reason of the last failed read in OnOpenDocument; empty when the view failed instead.
    const std::wstring& OpenError() const { return m_strOpenError; }
    // The path of the document opened last (where the next Open dialog starts), empty when none.
    const std::wstring& GetPathName() const { return m_strPathName; }
    // Records path as the document's path and tells the program's handler, which keeps the
    // recent-file list (when addToRecent) and the window title.
    void SetPathName(const std::wstring& path, bool addToRecent = true);
    // Where SetPathName reports; none by default.
    void SetPathNameHandler(std::function<void(const std::wstring& path, bool addToRecent)> handler)
    {
        m_pathNameHandler = std::move(handler);
    }

    // Applies a command-line run's choice, with a preview every 30th picture, while the stored
    // output folder, interval and MP4 settings are kept aside; RestoreStoredOutput puts them back,
    // so neither the run's choice nor what its projects set (such as the container of --to) is
    // saved as the user's setting.
    void UseRunOutputChoice(const RunOutputChoice& choice);
    void RestoreStoredOutput();
    // FALSE while a run's choice leaves the projects' AVI, WMV and MP4 output off.
    BOOL RunWritesVideo() const { return m_bRunVideo; }

    // Asked before the document is closed or the program ends: while a run is active, sends Stop to
    // the view and returns FALSE (nothing closes); otherwise TRUE.
    BOOL SaveModified();
    // A source may be opened now (the view's rule; false without a view).
    bool CanOpenSource() const;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

  private:
    BOOL* OutputSwitch(int id);

    IViewSeam* m_pView = nullptr;
    BOOL m_bModified = FALSE;
    std::wstring m_strPathName;
    std::function<void(const std::wstring&, bool)> m_pathNameHandler;
    std::wstring m_strOpenError;
    std::wstring m_strStoredHozon;
    int m_nStoredPerFile = 0;
    Mp4Choice m_storedMp4;
    BOOL m_bRunVideo = TRUE;
};
