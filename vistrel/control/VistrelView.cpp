#include "VistrelView.h"

#include "AppProfile.h"
#include "CommandIds.h"
#include "ErrorNumbers.h"
#include "Lang.h"
#include "ViewCommandRules.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "avi/EncAVI2.h"
#include "mp4/EncMp4.h"
#include "pcm/PCMConvHzFilter.h"
#include "wave/WaveFileACM.h"
#include "wmv/EncWMVWMA.h"

namespace
{

CVistrelView* g_activeView = nullptr;

} // namespace

CVistrelView::CVistrelView(CVistrelDoc& doc, ViewHost& host) : m_doc(doc), m_host(host)
{
    g_activeView = this;
    m_nExtractKind = GetProfileInt("data", "Conv", 1);
    m_nQueueBytes = QueueBytesOfChoice(LoadQueueChoice(ApplicationProfile()));
}

CVistrelView::~CVistrelView()
{
    m_outputs.Stop();
    CloseWriters();
    m_wavOut.m_pClass->Close();
    m_decoder.m_pClass->SetCallback(nullptr);
    m_decoder.m_pClass->ClearFiles();
    m_decoder.m_pClass->OpenList();
    if (g_activeView == this)
        g_activeView = nullptr;
}

CVistrelView* CVistrelView::Active()
{
    return g_activeView;
}

void CVistrelView::OnCreate()
{
    Decoder().Initialize(1);
    LayoutSlider();
    m_host.SetStatusInfo(m_doc.m_info.m_strHozon, m_doc.m_info.m_nQuality);
}

void CVistrelView::OnDraw()
{
    if (m_doc.IsSourceOpen()) {
        DrawPreview();
        DrawStatus();
    }
}

bool CVistrelView::AnyOutput() const
{
    return m_doc.VideoOutputCount() > 0 || m_doc.m_bOutBMP || m_doc.m_bOutJPG || m_doc.m_bOutTIF ||
           m_doc.m_bOutPNG;
}

void CVistrelView::CloseWriters()
{
    // The writers' last buffered data reaches the disk only here, so a full disk may show now.
    const bool wmvFailed = m_wmv.m_pClass->Close() < 0;
    const int aviError = m_avi.m_pClass->Close();
    const int mp4Error = m_mp4.m_pClass->Close();
    if (m_nRunError == 0 && (wmvFailed || aviError != 0 || mp4Error != 0))
        Report(wmvFailed ? kErrWmaFinish : aviError != 0 ? aviError : mp4Error);
}

void CVistrelView::Report(int number, const std::wstring& detail)
{
    if (number != kNoError && number != kErrorCancelled) {
        if (RunFailed())
            return;
        if (m_nBatchNo != 0 && m_nBatchResult == 0)
            m_nBatchResult = number;
        if (m_nRunError == 0)
            m_nRunError = number;
    }
    ReportError(number, m_doc, *this, QString::fromStdWString(detail));
}

QString CVistrelView::BatchProjectPath() const
{
    return QString::fromStdWString(m_strBatchProject);
}

void CVistrelView::SendLog(const QString& line)
{
    m_host.SendLog(line.toStdWString());
}

void CVistrelView::ShowErrorBox(const QString& caption, const QString& text)
{
    m_host.ShowErrorBox(caption.toStdWString(), text.toStdWString());
}

void CVistrelView::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        Report(kErrUnknownException);
    }
}

bool CVistrelView::OnCommand(int id)
{
    bool known = false;
    Guarded([&] { known = RunCommand(id); });
    return known;
}

bool CVistrelView::RunCommand(int id)
{
    if (id >= cmd::kZoomFirst && id <= cmd::kZoomLast) {
        SetZoom(ZoomOfItem(id));
        return true;
    }
    if (id >= cmd::kInterlaceNo && id <= cmd::kInterlaceLast) {
        OnDeinterlace(id - cmd::kInterlaceNo);
        return true;
    }
    if (id >= cmd::kTrackFirst && id <= cmd::kTrackLast) {
        OnTrack(id - cmd::kTrackFirst);
        return true;
    }
    switch (id) {
    case cmd::kOpen:
        OnOpen();
        return true;
    case cmd::kOpenByList:
        OnOpenByList();
        return true;
    case cmd::kCopy:
        OnCopy();
        return true;
    case cmd::kSaveImage:
        OnSaveImage();
        return true;
    case cmd::kSetting:
        OnSetting();
        return true;
    case cmd::kSaveProject:
        OnSaveProject();
        return true;
    case cmd::kBatEncode:
        OnBatEncode();
        return true;
    case cmd::kPlay:
        OnPlay();
        return true;
    case cmd::kPause:
        OnPause();
        return true;
    case cmd::kNextFrame:
        OnStep();
        return true;
    case cmd::kStop:
        OnStop();
        return true;
    case cmd::kMoveToStart:
        OnMoveToStart();
        return true;
    case cmd::kFrontIFrame:
        OnIFrame(-1);
        return true;
    case cmd::kNextIFrame:
        OnIFrame(1);
        return true;
    case cmd::kRangeOn:
    case cmd::kRangeSetStart:
    case cmd::kRangeSetEnd:
    case cmd::kRangeWhole:
    case cmd::kRangeToStart:
    case cmd::kRangeToEnd:
        OnRangeCommand(id);
        return true;
    case cmd::kZoomIn:
        SetZoom(m_dZoom * 2);
        return true;
    case cmd::kZoomFit:
        OnFitPreview();
        return true;
    case cmd::kZoomOut:
        SetZoom(m_dZoom / 2);
        return true;
    case cmd::kFps45:
        m_bFps45 = m_bFps45 ? FALSE : TRUE;
        return true;
    case cmd::kLuminance:
        OnLuminance();
        return true;
    case cmd::kClipResize:
    case cmd::kResizeClosed:
        OnClipResize();
        return true;
    case cmd::kResizeChanged:
        OnResizeChanged();
        return true;
    case cmd::kFileInfo:
        OnFileInfo();
        return true;
    case cmd::kInfoTrackChanged: {
        const int track = m_host.InfoTrackSelection();
        if (track >= 0)
            Decoder().SetAudioTrack(track);
        return true;
    }
    case cmd::kInfoProgrammeChanged:
        OnProgramme(m_host.InfoProgrammeSelection());
        return true;
    case cmd::kInfoSubtitleChanged:
        OnSubtitleChoice(m_host.InfoSubtitleSelection());
        return true;
    case cmd::kFormerPicture:
    case cmd::kUnfilteredClosed:
        OnFormerPicture();
        return true;
    case cmd::kTrackNone:
        OnTrack(100);
        return true;
    case cmd::kExtractAudio:
        OnExtractAudio();
        return true;
    default:
        return false;
    }
}

bool CVistrelView::OnUpdateCommand(CCmdUI& ui)
{
    ViewCommandState s;
    s.sourceOpen = m_doc.IsSourceOpen() != FALSE;
    s.state = m_doc.m_nState;
    s.anyOutput = AnyOutput();
    s.extracting = m_doc.m_bExtracting != FALSE;
    s.audioOnly = Decoder().IsAudioOnly() != 0;
    s.runOnStack = m_nRunDepth > 0;
    s.outputRun = m_bOutputRun;
    s.outputDiffers = s.sourceOpen && !OutputIsIdentity();
    s.range = m_bRange != FALSE;
    s.pos = m_nPos;
    s.rangeStart = m_nRangeStart;
    s.rangeEnd = m_nRangeEnd;
    s.zoom = m_dZoom;
    s.fitPreview = m_bFitPreview;
    s.deinterlace = m_nDeinterlace;
    s.fps45 = m_bFps45 != FALSE;
    s.infoOpen = m_bInfoOpen;
    s.unfilteredOpen = m_bUnfilteredOpen;
    s.audioTrack = Decoder().GetAudioTrack();
    return ViewCommandUI(s, ui);
}

bool CVistrelView::OutputIsIdentity()
{
    const BITMAPINFOHEADER h = Decoder().GetFrameHeader();
    return h.biHeight == m_bihOut.biHeight && h.biWidth == m_bihOut.biWidth &&
           m_rcClip == ClipRect{0, 0, h.biWidth, h.biHeight};
}
