// CVistrelView: the controller of the main program. It owns the working objects (decoder wrapper,
// filter chain, writers, rate converter, WAV writer, frame buffers), runs the engine that decodes,
// filters, previews and writes every picture, opens and closes sources, reads and saves projects and
// serves the batch. It uses no Qt Widgets: drawing, questions, dialogs and event pumping go through
// its ViewHost.
//
// Threads: the user-interface thread, except the writers of an output run, which take their
// pictures and audio through an OutputPipeline and never call the host. A run pumps events between pictures,
// so every command may arrive re-entrantly while RunDecode is on the stack; the engine state of the document
// and the enabling rules (OnUpdateCommand) are the guards.
//
// Ownership: the view keeps references to the document and the host, which outlive it. The decoder
// component keeps one global decoder, so only one view exists at a time; OnDecoderEvent reaches it
// through Active(). Results are the program's error numbers: 0 success, -2 cancelled, others have
// texts (ErrorNumbers.h, ErrorText.h).
#pragma once

#include "ClipRect.h"
#include "EndCommand.h"
#include "ErrorReport.h"
#include "IOdataE.h"
#include "MemBuff.h"
#include "OutputPipeline.h"
#include "PictrixWrapper.h"
#include "QueueSetting.h"
#include "StatusBoxes.h"
#include "ThreadSetting.h"
#include "TimeMmanager.h"
#include "ViewSeam.h"
#include "wintypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEncAVI2;
class CEncMp4;
class CEncWMVWMA;
class CPCMConvHzFilter;
class CVistrelDoc;
class CWaveFileACM;
class ViewHost;
struct InfoSubtitleChoice;

// A decoded picture's size in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The play range: positions in bytes, in effect while on.
struct PlayRange {
    bool on = false;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

class CVistrelView : public IViewSeam, public IErrorReportHost
{
  public:
    static constexpr std::uint64_t kNoPosition = ~0ULL;

    CVistrelView(CVistrelDoc& doc, ViewHost& host);
    ~CVistrelView() override;
    CVistrelView(const CVistrelView&) = delete;
    CVistrelView& operator=(const CVistrelView&) = delete;

    // The view that receives the decoder's events; null when none exists.
    static CVistrelView* Active();

    // The window's creation: initialises the decoder and lays out the slider.
    void OnCreate();
    // Repaint of the whole view: the host has filled it grey; preview and status when a source is open.
    void OnDraw();
    // The slider was moved with the mouse to pos (2048-byte units): shows the picture there.
    void OnSliderMoved(int pos);

    // Source routines. OpenSource: 0, or 1 when the source does not open (nothing escapes as an
    // exception).
    int OpenSource(const std::wstring& path) override;
    // programme: the number of the transport-stream programme to open (0: the first with video).
    int OpenFileList(const std::vector<std::wstring>& list, int programme = 0);
    void CloseSource();
    int PrepareSource();

    // The engine.
    int RunDecode();
    static int OnDecoderEvent(int type);
    // Takes the decoder's latest picture and filters it at once.
    BOOL FilterCurrentFrame();
    // Takes the latest picture's size; its filtering waits for CurrentBits.
    void TakeCurrentFrame();
    BOOL ApplyFilters();
    // Gives the decoder the deinterlacing of the current mode (automatic, each field, or none).
    void FollowDecoderDeinterlace();
    // The latest picture after the filters; null when it cannot be had.
    const BYTE* CurrentBits();
    BOOL DrawPreview();
    // Where the preview of a decoded picture goes: the output at its display shape and the zoom.
    PreviewPlacement PlacePreviewOf(const BITMAPINFOHEADER& picture);
    BOOL DrawStatus();
    BOOL LayoutSlider();
    BOOL WaitWhilePaused();
    BOOL PumpMessages();

    // The output controller.
    void OnPlay();
    int SetupOutputs();
    void SeekToRunStart();
    // The passes of a play and the end of the run, whichever way the passes are left.
    void RunPasses();
    int WriteFrameOutputs(int count);
    // The frame rate handed to the writers: fps x 10000, times 0.8 with the 4/5 reduction.
    int OutputFrameRate();
    // The output header handed to the writers: the output size with the pixel shape that keeps the
    // source's display aspect (PixelShape.h).
    BITMAPINFOHEADER OutputFormat();
    // The image files of the last play with outputs, by type in the order BMP, JPEG, TIFF, PNG.
    const ImageFilesByType& ImagesWritten() const { return m_imagesWritten; }
    // The AVI, WMV and MP4 files of the last play with outputs.
    QStringList VideoFilesWritten() const;
    // Those and then every image file of it, by type.
    QStringList FilesWritten() const;
    // Damaged packets of the open source read so far (a transport stream's lost or broken packets).
    int DamagedPackets() const { return m_decoder.m_pClass->GetDamagedCount(); }

    // Projects and batch.
    // 0, or an error number; for kErrProjectValue, detail receives "KEY=value" of the value refused.
    int LoadProject(const std::wstring& path, std::wstring* detail = nullptr);
    void OnSaveProject();
    void OnBatEncode();
    // "WM_BATSTART": loads and plays one project; returns when it has ended. Result of the message: 0.
    int OnBatStart(const std::wstring& projectPath);
    // "WM_BATSTOP": the Stop command.
    void OnBatStop() { OnStop(); }
    // The result of the last project run by OnBatStart: 0, or the first error number reported for it.
    int LastBatchResult() const { return m_nBatchResult; }
    // How that project ended, as the command run after it learns it (EndCommand.h).
    ProjectEnd LastBatchEnd(const std::wstring& projectPath) const;

    // Commands of the view (CommandIds.h); their rules are ViewCommandRules.h.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnPause();
    void OnStep();
    void OnStop();
    void OnMoveToStart();

    // File commands.
    void OnOpen();
    void OnOpenByList();
    void OnCopy();
    void OnSaveImage();
    void OnSetting();
    // Files dropped on the view, in order; ignored unless Stopped.
    void OnDropFiles(const std::vector<std::wstring>& paths);
    // Text dragged over the view: a path of an existing file, not the one handled last, is opened
    // at once. True: the drag is accepted (as a move).
    bool OnDragText(const std::wstring& text);
    // A project file (".ini") or a source.
    void DropPath(const std::wstring& path);

    // Navigation, range and view commands.
    void OnIFrame(int direction);
    void OnRangeCommand(int id);
    // Sets the zoom; the preview then shows at it, no longer fitted to the window.
    void SetZoom(double zoom);
    // delta > 0 zooms in, otherwise out.
    void OnMouseWheel(int delta);
    // Fit to Window: the preview fills the window with its shape, whatever the zoom; again: at the zoom.
    void OnFitPreview();
    void OnDeinterlace(int mode);
    void OnLuminance();
    // "WM_SETLUMI": the luminance dialog's values.
    void OnSetLumi(int gamma, int offset);
    void OnClipResize();
    void OnResizeChanged();
    // The context menu for a point of the view whose client area is width x height.
    void OnContextMenu(int x, int y, int width, int height);

    // Information window, unfiltered picture, tracks and audio extraction.
    void OnFileInfo();
    void FillInfoDialog();
    void OnFormerPicture();
    void OnTrack(int track);
    // The programme at index of the information window's list: the same files open again with it.
    void OnProgramme(int index);
    void OnSubtitleChoice(const InfoSubtitleChoice& choice);
    void OnExtractAudio();

    // A source may be opened: Stopped, and no run (not even a one-picture one) on the stack, whose
    // decoder events would otherwise come from a reopened decoder.
    bool CanOpenSource() const override;
    // A regular file, or a link to one, exists at path.
    static bool FileExists(const std::wstring& path);

    bool IsInfoOpen() const { return m_bInfoOpen; }
    bool IsUnfilteredOpen() const { return m_bUnfilteredOpen; }
    bool IsResizeOpen() const { return m_bResizeOpen; }
    // The identity test: clipping and resizing leave the decoded picture unchanged.
    bool OutputIsIdentity();

    // Reports an error number once (ErrorReport.h) with this view as the report's host; detail, when
    // given, follows the number's text.
    void Report(int number, const std::wstring& detail = std::wstring());

    // IErrorReportHost
    int BatchNo() const override { return m_nBatchNo; }
    QString BatchProjectPath() const override;
    void CloseInfoWindow() override;
    void SendLog(const QString& line) override;
    void ShowErrorBox(const QString& caption, const QString& text) override;

    CVistrelDoc& Doc() { return m_doc; }
    CPictrix& Decoder() { return *m_decoder.m_pClass; }
    CIOdataE& Filter() { return *m_filter.m_pClass; }
    CEncAVI2& Avi() { return *m_avi.m_pClass; }
    CEncWMVWMA& Wmv() { return *m_wmv.m_pClass; }
    CEncMp4& Mp4() { return *m_mp4.m_pClass; }
    // Any of the seven output switches is on.
    bool AnyOutput() const;

    // The engine's state as callers read it.
    int FrameCount() const { return m_nFrameCount; }
    // The position of the picture shown, kNoPosition before the first one.
    std::uint64_t Position() const { return m_nPos; }
    PlayRange Range() const { return {m_bRange != FALSE, m_nRangeStart, m_nRangeEnd}; }
    // The filtered picture the preview shows; null before the first one.
    const BYTE* PreviewBits() { return CurrentBits(); }
    const BITMAPINFOHEADER& OutputHeader() const { return m_bihOut; }
    const ClipRect& Clip() const { return m_rcClip; }
    double Zoom() const { return m_dZoom; }
    bool FitsPreview() const { return m_bFitPreview; }
    int Deinterlace() const { return m_nDeinterlace; }
    bool Fps45() const { return m_bFps45 != FALSE; }
    // The filter chain's work buffers for the luminance and deinterlace steps.
    const CMemBuffBase<unsigned char>& LumiBuffer() const { return m_bufLumi; }
    const CMemBuffBase<unsigned char>& InterlaceBuffer() const { return m_bufInterlace; }

    // The clip of the source picture and the output size, as the clipping and resizing dialog sets
    // them; the view is repainted.
    void SetClipAndOutputSize(const ClipRect& clip, int width, int height);
    // The range as a project gives it, unchecked; the slider shows it.
    void SetRange(const PlayRange& range);
    // The number the next batch project carries; each project run counts on from it. 0: no batch.
    void SetFirstBatchNumber(int number) { m_nBatchNo = number; }
    // Threads for an output run's writers; 1 runs every write on the engine's thread.
    void SetThreads(int threads) override { m_nThreads = threads > 0 ? threads : 1; }
    int Threads() const { return m_nThreads; }
    // The writers' threads run: only while an output run is on the stack.
    bool WritersOnThreads() const { return m_outputs.Threaded(); }

  private:
    // Thrown by OnRunEnd (and a cancelled extraction format) to leave the run; not an error number.
    static constexpr int kRunEndNormal = 1;

    // Runs an entry from outside the view (a command, a drop, a batch message) so that no exception
    // leaves it: one that would is reported as -4.
    void Guarded(const std::function<void()>& action);
    bool RunCommand(int id);
    int OpenSeries(const std::wstring& path);
    // The decoding of one run until a handler ends it: 0, or the error number that ended it.
    int DecodeUntilRunEnd();
    int Dispatch(int type);
    int OnDecodedFrame();
    [[noreturn]] void OnRunEnd();
    void OnPositionChanged();
    int OnAudioFormat();
    int OnAudioSilence();
    int OnAudioData();
    void RoutePcm(BYTE* data, int bytes);
    bool AviAudioOn();
    // The first of two passes (WMV or MP4) runs: no images, AVI or audio yet.
    bool InFirstOfTwoPasses();
    void RunEachPass();
    int OpenMp4Output(const BITMAPINFOHEADER& format, int rate);
    // The AVI audio stream for PCM at rate: the format chooser when interactive, then the stream.
    int OpenAviAudio(int rate);
    void CloseWriters();
    // Deletes the AVI, WMV, MP4 and audio files the current run created: what a failed run leaves is
    // incomplete. Finished image files are not among them.
    void RemoveRunFiles();
    // Waits for the writers; the first error of their work by order, or 0.
    int SettleOutputs();
    void PostImageFiles(int count, const std::shared_ptr<const BYTE>& picture);
    void PostAviFrame(int count, const std::shared_ptr<const BYTE>& picture);
    // False when the picture has to go through RGB for the MP4 writer.
    bool UnchangedPlanes(PictrixPlanes& planes);
    // Subtitles (ViewSubtitles.cpp): the current picture's subtitle when it is to be burned in; the
    // picture with it burned in (bits when none is, null without memory); whether a Matroska output
    // copies the chosen stream; the copies of the packets that begin on the current picture.
    bool SubtitleToBurn(PictrixSubtitleImage& image);
    const BYTE* BurnSubtitleInto(const BYTE* bits, const BITMAPINFOHEADER& h);
    bool CopiesSubtitles() const;
    void PostSubtitleCopies(int count);
    void PostPlanes(int count, const PictrixPlanes& planes, bool mp4, bool wmv);
    std::wstring SourceStem() const;
    void BuildOutputPaths(bool batchNames);
    std::uint64_t StreamLength();

    CVistrelDoc& m_doc;
    ViewHost& m_host;
    CMemBuffClassBaseConst<CPictrix> m_decoder;
    CMemBuffClassBaseConst<CIOdataE> m_filter;
    CMemBuffClassBaseConst<CEncWMVWMA> m_wmv;
    CMemBuffClassBaseConst<CEncAVI2> m_avi;
    CMemBuffClassBaseConst<CEncMp4> m_mp4;
    CMemBuffClassBaseConst<CPCMConvHzFilter> m_pcmConv;
    CMemBuffClassBaseConst<CWaveFileACM> m_wavOut;
    void CloseResizeDialog();
    void CloseUnfilteredWindow();
    void MoveTo(std::uint64_t pos);
    void OnOutputSizeChanged();
    // A picture of another size than the last one: the clip covers the same part of it, and an
    // output that showed the whole picture unchanged follows its size unless an AVI or WMV writer
    // holds the output size.
    void FollowPictureSize(const BITMAPINFOHEADER& picture);
    void FinishExtraction(int error);
    // A play or an extraction, open for the scope of this object whichever way it is left.
    class OpenRun
    {
      public:
        explicit OpenRun(CVistrelView& view) : m_view(view)
        {
            view.m_nRunError = 0;
            view.m_runFiles.clear();
            view.m_bRunOpen = true;
        }
        ~OpenRun() { m_view.m_bRunOpen = false; }
        OpenRun(const OpenRun&) = delete;
        OpenRun& operator=(const OpenRun&) = delete;

      private:
        CVistrelView& m_view;
    };
    // The open play or extraction has failed.
    bool RunFailed() const { return m_bRunOpen && m_nRunError != 0; }

    // Engine members (named as the design of the engine names them).
    int m_nFrameCount = 0;
    const BYTE* m_pBits = nullptr;
    bool m_bFiltered = false; // m_pBits holds the latest picture filtered
    // A filter step failed on the latest picture: it is shown unfiltered, but never written.
    bool m_bFilterFailed = false;
    BOOL m_bNoResize = FALSE;
    CMemBuffBase<unsigned char> m_bufOut;
    CMemBuffBase<unsigned char> m_bufLumi;
    CMemBuffBase<unsigned char> m_bufInterlace;
    CMemBuffBase<unsigned char> m_bufSubtitle; // the picture with its subtitle burned in
    int m_nDeinterlace = 0;
    BOOL m_bFps45 = FALSE;
    double m_dZoom = 1.0;
    bool m_bFitPreview = false;
    std::uint64_t m_nPos = kNoPosition;
    BOOL m_bRange = FALSE;
    std::uint64_t m_nRangeStart = 0;
    std::uint64_t m_nRangeEnd = 0;
    ClipRect m_rcClip;
    BITMAPINFOHEADER m_bihOut{};
    CTimeMmanager m_timer;
    bool m_bNavBusy = false; // the I-frame commands' guard
    int m_nExtractKind = 1;
    int m_nBatchNo = 0;
    std::wstring m_strBatchProject;
    std::vector<BYTE> m_bufSilence;
    int m_nBatchResult = 0;
    // A play or an extraction is open, from its start to its end. Its first error ends it and is its
    // only report; nothing more is written after it.
    bool m_bRunOpen = false;
    int m_nRunError = 0;                  // the first error number reported since the run began
    std::vector<std::wstring> m_runFiles; // the AVI, WMV, MP4 and audio files the run created
    ImageFilesByType m_imagesWritten;
    // The view's modeless windows (shown by the host) are open.
    bool m_bInfoOpen = false;
    bool m_bUnfilteredOpen = false;
    bool m_bResizeOpen = false;
    std::wstring m_strLastDragText;
    int m_nRunDepth = 0;       // runs on the stack (RunDecode re-entered through the event pump)
    bool m_bOutputRun = false; // a run that writes outputs is on the stack, running or paused
    PictureSize m_lastPicture; // the size of the picture filtered last
    int m_nThreads = ThreadsOfChoice(0);
    std::size_t m_nQueueBytes = 0; // the bound of the copies that wait for the writers
    // Last of the members: its threads end before the writers they use go.
    OutputPipeline m_outputs;
};
