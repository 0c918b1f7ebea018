// The engine: one decoder run, the picture handler, the filters, drawing, pausing and the play
// commands Pause, Step, Stop and Move to Start.
#include "VistrelView.h"

#include "DeinterlaceMode.h"
#include "Dib.h"
#include "ErrorNumbers.h"
#include "Lang.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "wmv/EncWMVWMA.h"

namespace
{

// A step of an audio-only run is one frame of the track, a few microseconds of work: the status and
// the events are served every so many steps, still hundreds of times a second.
constexpr int kAudioStepsPerPump = 16;

// A run's marks on the view, taken back on every way out of the run: a run left by an exception
// must not keep the commands that wait for the end of every run disabled.
class RunMarks
{
  public:
    RunMarks(int& depth, bool& outputRun)
        : m_depth(depth), m_outputRun(outputRun), m_outerOutputRun(outputRun)
    {
        ++m_depth;
    }
    ~RunMarks()
    {
        --m_depth;
        m_outputRun = m_outerOutputRun;
    }
    RunMarks(const RunMarks&) = delete;
    RunMarks& operator=(const RunMarks&) = delete;

  private:
    int& m_depth;
    bool& m_outputRun;
    const bool m_outerOutputRun;
};

} // namespace

int CVistrelView::RunDecode()
{
    int result = 0;
    {
        const RunMarks marks(m_nRunDepth, m_bOutputRun);
        result = DecodeUntilRunEnd();
        // The writers' own failure comes second to the one that ended the run.
        const int writers = SettleOutputs();
        if (writers != 0 && result == 0)
            Report(writers);
    }
    DrawStatus();
    FillInfoDialog();
    return result;
}

int CVistrelView::DecodeUntilRunEnd()
{
    CPictrix& decoder = Decoder();
    try {
        m_nFrameCount = 0;
        m_bNoResize = OutputIsIdentity() ? TRUE : FALSE;
        if (AnyOutput() && m_doc.m_nState == kStateRunning) {
            m_bOutputRun = true;
            CloseResizeDialog();
            const int stride = ((m_bihOut.biWidth + 1) * 3) & ~3;
            if (!m_bufOut.Resize(stride * m_bihOut.biHeight))
                throw kErrNoMemory;
            Filter().SetClipRect(m_rcClip);
        }
        FollowDecoderDeinterlace();
        decoder.SetCallback(&CVistrelView::OnDecoderEvent);
        m_timer.Clear();
        m_timer.Start();
        int audioSteps = 0;
        while (decoder.DecodeNext()) {
            if (decoder.IsAudioOnly()) {
                if (m_doc.m_nState == kStateStopped || (m_bRange && m_nPos > m_nRangeEnd))
                    break;
                if (audioSteps++ % kAudioStepsPerPump == 0 || m_doc.m_nState != kStateRunning) {
                    DrawStatus();
                    m_timer.Accumulate();
                    WaitWhilePaused();
                    m_timer.Start();
                }
            }
            decoder.EndStep();
        }
        OnRunEnd();
    } catch (int value) {
        return value == kRunEndNormal ? 0 : value;
    } catch (...) {
        return kErrUnknownException;
    }
}

int CVistrelView::OnDecoderEvent(int type)
{
    CVistrelView* view = Active();
    return view ? view->Dispatch(type) : 0;
}

int CVistrelView::Dispatch(int type)
{
    switch (type) {
    case 1:
        return OnDecodedFrame();
    case 2:
        OnRunEnd();
    case 5:
        return OnAudioFormat();
    case 6:
        return OnAudioSilence();
    case 7:
        return OnAudioData();
    case 8:
        OnPositionChanged();
        return 0;
    default:
        return 0;
    }
}

int CVistrelView::OnDecodedFrame()
{
    // The filters wait until the picture is used: a run that writes every 30th picture converts
    // and filters only those.
    TakeCurrentFrame();
    m_nFrameCount += 1;
    if (m_bFps45 && m_nFrameCount % 5 == 3)
        return 0;
    const int interval = m_doc.m_nPreviewInterval > 0 ? m_doc.m_nPreviewInterval : 1;
    if (m_nFrameCount % interval == 0)
        DrawPreview();
    if (m_nFrameCount % (interval < 30 ? interval : 30) == 0)
        DrawStatus();
    if (m_doc.m_nState != kStateStopped) {
        int e = WriteFrameOutputs(m_nFrameCount);
        if (e == 0 && m_outputs.Failed())
            e = SettleOutputs();
        if (e != 0) {
            Report(e);
            return e;
        }
    }
    m_timer.Accumulate();
    WaitWhilePaused();
    m_timer.Start();
    if (m_doc.m_nState == kStateStepOne)
        m_doc.m_nState = kStatePaused;
    if (m_doc.m_nState == kStateStopped || (m_bRange && m_nPos > m_nRangeEnd))
        OnRunEnd();
    return 0;
}

void CVistrelView::OnRunEnd()
{
    // The modified flag stays: a user's run may have a second pass to go, and the play or the
    // extraction that set it clears it when the whole run is over.
    // The decoder writes an unconverted extraction itself; a failure of that file ends the run here.
    if (Decoder().EndRun(m_doc.m_nState == kStateStopped ? 1 : 0) != 0)
        throw kErrAudioOutput;
    throw kRunEndNormal;
}

void CVistrelView::OnPositionChanged()
{
    const PictrixStatus* status = Decoder().GetStatus();
    if (status)
        m_nPos = status->fileBase + status->fileOffset;
}

void CVistrelView::TakeCurrentFrame()
{
    m_bFiltered = false;
    m_bFilterFailed = false;
    m_pBits = nullptr;
    const BITMAPINFOHEADER h = Decoder().GetFrameHeader();
    if (m_bUnfilteredOpen)
        m_host.RepaintUnfilteredWindow(Decoder().GetFrameBits(), h);
    FollowPictureSize(h);
}

const BYTE* CVistrelView::CurrentBits()
{
    if (!m_bFiltered)
        ApplyFilters();
    return m_pBits;
}

BOOL CVistrelView::FilterCurrentFrame()
{
    TakeCurrentFrame();
    return ApplyFilters();
}

BOOL CVistrelView::ApplyFilters()
{
    CPictrix& decoder = Decoder();
    m_bFiltered = true;
    m_pBits = decoder.GetFrameBits();
    BITMAPINFOHEADER h = decoder.GetFrameHeader();
    if (!m_pBits || !m_bufLumi.m_pBuff)
        return TRUE;
    const BYTE* burned = BurnSubtitleInto(m_pBits, h);
    if (!burned) {
        m_bFilterFailed = true;
        Report(kErrNoMemory);
        return FALSE;
    }
    m_pBits = burned;
    // The picture may have grown since the buffers were sized for the source.
    const int bytes = Rgb24Stride(h.biWidth) * h.biHeight;
    const BYTE* lumi =
        m_bufLumi.GetBuffer(bytes) ? Filter().ApplyLumi(m_pBits, m_bufLumi.m_pBuff, &h) : nullptr;
    if (!lumi) {
        m_pBits = decoder.GetFrameBits();
        m_bFilterFailed = true;
        Report(kErrNoMemory);
        return FALSE;
    }
    m_pBits = lumi;
    const int mode = deinterlace::ChainMode(m_nDeinterlace);
    if (mode == 0)
        return TRUE;
    if (!m_bufInterlace.GetBuffer(bytes)) {
        m_nDeinterlace = 0;
        m_bFilterFailed = true;
        Report(kErrNoMemory);
        return FALSE;
    }
    const BYTE* deinterlaced = Filter().ApplyInterlace(m_pBits, m_bufInterlace.m_pBuff, &h, mode);
    if (!deinterlaced) {
        m_nDeinterlace = 0;
        m_pBits = decoder.GetFrameBits();
        m_bFilterFailed = true;
        Report(kErrNoMemory);
        return FALSE;
    }
    m_pBits = deinterlaced;
    return TRUE;
}

// The decoder's deinterlacing and with it the picture rate are fixed when a run starts (the writers
// have been given the rate): a decoder mode chosen during a run applies from the next run.
void CVistrelView::FollowDecoderDeinterlace()
{
    const int mode = m_nDeinterlace == deinterlace::kAutomatic   ? PICTRIX_DEINT_INTERLACED
                     : m_nDeinterlace == deinterlace::kEachField ? PICTRIX_DEINT_FIELDS
                                                                 : PICTRIX_DEINT_NONE;
    Decoder().SetDeinterlace(mode);
}

BOOL CVistrelView::DrawPreview()
{
    const BYTE* bits = CurrentBits();
    if (!bits)
        return FALSE;
    const BITMAPINFOHEADER picture = Decoder().GetFrameHeader();
    if (picture.biWidth <= 0 || picture.biHeight <= 0)
        return FALSE;
    m_host.DrawPreview(bits, picture, PlacePreviewOf(picture));
    return TRUE;
}

BOOL CVistrelView::DrawStatus()
{
    StatusInputs in;
    in.state = m_doc.m_nState;
    in.anyOutput = AnyOutput();
    in.extracting = m_doc.m_bExtracting != FALSE;
    in.wmvFirstPass = InFirstOfTwoPasses();
    in.range = m_bRange != FALSE;
    in.japanese = IsJapanese() != FALSE;
    in.timeSeconds = Decoder().GetTimeSeconds();
    in.frameCount = m_nFrameCount;
    in.totalMs = m_timer.GetTotal();
    in.pos = m_nPos;
    in.rangeStart = m_nRangeStart;
    in.rangeEnd = m_nRangeEnd;
    const StatusPicture status = BuildStatus(in);
    m_host.DrawStatus(status);
    m_host.SetSliderPos(status.sliderPos);
    return TRUE;
}

std::uint64_t CVistrelView::StreamLength()
{
    if (!m_doc.IsSourceOpen())
        return 0;
    const PictrixStatus* status = Decoder().GetStatus();
    return status ? status->streamLength : 0;
}

BOOL CVistrelView::LayoutSlider()
{
    SliderLayout layout;
    layout.rangeMax = static_cast<int>(StreamLength() / 2048);
    layout.pos = SliderUnits(m_nPos);
    layout.tickFrequency = layout.rangeMax / 10;
    if (m_bRange) {
        layout.selStart = static_cast<int>(m_nRangeStart / 2048);
        layout.selEnd = static_cast<int>(m_nRangeEnd / 2048);
    }
    m_host.LayoutSlider(layout);
    return TRUE;
}

BOOL CVistrelView::PumpMessages()
{
    return m_host.PumpEvents() ? TRUE : FALSE;
}

BOOL CVistrelView::WaitWhilePaused()
{
    for (;;) {
        // A paused run has everything decoded so far on disk before the user's next command, which
        // may be a Stop that drops what still waits.
        if (m_doc.m_nState == kStatePaused)
            m_outputs.Drain();
        PumpMessages();
        if (m_doc.m_nState != kStatePaused)
            return TRUE;
        m_host.Sleep(10);
    }
}

void CVistrelView::OnPause()
{
    if (m_doc.m_nState == kStateRunning)
        m_doc.m_nState = kStatePaused;
    else if (m_doc.m_nState == kStatePaused)
        m_doc.m_nState = kStateRunning;
    DrawStatus();
}

void CVistrelView::OnStep()
{
    m_doc.m_nState = kStateStepOne;
}

void CVistrelView::OnStop()
{
    if (m_doc.VideoOutputCount() > 0) {
        if (!m_host.AskYesNo(L"STOP", LangText("停止しますか？", "Stop?").toStdWString()))
            return;
    }
    m_doc.m_nState = kStateStopped;
    // The run ends at what its writers have begun: the pictures that wait for them are dropped.
    if (m_bOutputRun)
        m_outputs.Discard();
}

void CVistrelView::OnMoveToStart()
{
    m_nPos = 0;
    m_host.SetSliderPos(0);
    if (m_doc.IsSourceOpen() && m_doc.m_nState == kStateStopped) {
        Decoder().Seek(0, 0, 2);
        const int e = RunDecode();
        if (e != 0)
            Report(e);
    }
}
