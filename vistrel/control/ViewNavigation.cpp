// Moving through the stream while Stopped (I-frame jumps, the slider, the range) and the commands
// that change how pictures are shown and filtered (zoom, deinterlacing, luminance, clipping and
// resizing), with the view's context menu.
#include "VistrelView.h"

#include "CommandIds.h"
#include "Lang.h"
#include "OutputPixelShape.h"
#include "ViewHost.h"
#include "VistrelDoc.h"

void CVistrelView::OnIFrame(int direction)
{
    // A held-down key repeats inside the running jump's event pump; those presses are dropped.
    if (m_bNavBusy)
        return;
    m_bNavBusy = true;
    if (PictrixStatus* status = Decoder().GetStatus())
        status->iframeRequest = direction;
    const int e = RunDecode();
    if (e != 0)
        Report(e);
    m_bNavBusy = false;
}

void CVistrelView::MoveTo(std::uint64_t pos)
{
    m_nPos = pos;
    Decoder().Seek(static_cast<DWORD>(m_nPos & 0xffffffffu), static_cast<DWORD>(m_nPos >> 32), 2);
    const int e = RunDecode();
    if (e != 0)
        Report(e);
}

void CVistrelView::OnSliderMoved(int pos)
{
    if (m_doc.m_nState != kStateStopped || !m_doc.IsSourceOpen()) {
        m_host.SetSliderPos(SliderUnits(m_nPos));
        return;
    }
    MoveTo(static_cast<std::uint64_t>(pos < 0 ? 0 : pos) * 2048);
}

void CVistrelView::OnRangeCommand(int id)
{
    switch (id) {
    case cmd::kRangeOn:
        m_bRange = m_bRange ? FALSE : TRUE;
        if (m_bRange && m_nRangeStart > m_nRangeEnd)
            OnRangeCommand(cmd::kRangeWhole);
        m_host.Invalidate();
        break;
    case cmd::kRangeSetStart:
        m_nRangeStart = m_nPos;
        break;
    case cmd::kRangeSetEnd:
        m_nRangeEnd = m_nPos;
        break;
    case cmd::kRangeWhole:
        m_nRangeStart = 0;
        m_nRangeEnd = StreamLength();
        break;
    case cmd::kRangeToStart:
    case cmd::kRangeToEnd:
        MoveTo(id == cmd::kRangeToStart ? m_nRangeStart : m_nRangeEnd);
        DrawStatus();
        return;
    default:
        return;
    }
    LayoutSlider();
}

void CVistrelView::OnOutputSizeChanged()
{
    m_bihOut.biSizeImage = static_cast<DWORD>(((3 * m_bihOut.biWidth + 3) & ~3) * m_bihOut.biHeight);
    m_host.Invalidate();
}

void CVistrelView::SetClipAndOutputSize(const ClipRect& clip, int width, int height)
{
    m_rcClip = clip;
    m_bihOut.biWidth = width;
    m_bihOut.biHeight = height;
    OnOutputSizeChanged();
}

void CVistrelView::SetRange(const PlayRange& range)
{
    m_bRange = range.on ? TRUE : FALSE;
    m_nRangeStart = range.start;
    m_nRangeEnd = range.end;
    LayoutSlider();
}

void CVistrelView::SetZoom(double zoom)
{
    m_dZoom = zoom;
    m_bFitPreview = false;
    OnOutputSizeChanged();
}

void CVistrelView::OnMouseWheel(int delta)
{
    SetZoom(delta > 0 ? m_dZoom * 2 : m_dZoom / 2);
}

void CVistrelView::OnFitPreview()
{
    m_bFitPreview = !m_bFitPreview;
    OnOutputSizeChanged();
}

PreviewPlacement CVistrelView::PlacePreviewOf(const BITMAPINFOHEADER& picture)
{
    // The preview shows the shape the output files record.
    const PixelShape shape = OutputPixelShape(Decoder().GetAspectText(), picture.biWidth, picture.biHeight,
                                              m_rcClip, m_bihOut.biWidth, m_bihOut.biHeight);
    PreviewPlacement place = PlacePreview(picture, m_bihOut, m_rcClip, m_dZoom, shape);
    place.fit = m_bFitPreview;
    return place;
}

void CVistrelView::OnDeinterlace(int mode)
{
    m_nDeinterlace = mode;
    FilterCurrentFrame();
    DrawPreview();
}

void CVistrelView::OnLuminance()
{
    m_host.LuminanceDialog(Filter().GetGamma(), Filter().GetOffset(),
                           [this](int gamma, int offset) { OnSetLumi(gamma, offset); });
}

void CVistrelView::OnSetLumi(int gamma, int offset)
{
    Filter().SetLumiParam(gamma, offset);
    FilterCurrentFrame();
    DrawPreview();
}

void CVistrelView::CloseResizeDialog()
{
    if (!m_bResizeOpen)
        return;
    m_bResizeOpen = false;
    m_host.CloseResizeDialog();
}

void CVistrelView::OnClipResize()
{
    if (m_bResizeOpen) {
        CloseResizeDialog();
        return;
    }
    // Refused as the command rules disable it: the dialog applies its stored size at once.
    if (m_bOutputRun)
        return;
    m_bResizeOpen = true;
    m_host.OpenResizeDialog(Decoder().GetFrameHeader(), &m_bihOut, &m_rcClip);
}

void CVistrelView::OnResizeChanged()
{
    OnOutputSizeChanged();
}

void CVistrelView::OnContextMenu(int x, int y, int width, int height)
{
    const bool picture = x >= 0 && y >= 0 && x < width && y < height - 30;
    m_host.ShowContextMenu(IsJapanese() ? 140 : 141, picture ? 0 : 1, x, y);
}
