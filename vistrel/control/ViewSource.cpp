// Putting a source into the decoder and taking it out again: one file with split-VOB continuation,
// a list of files, closing, and preparing a freshly opened stream.
#include "VistrelView.h"

#include "ErrorNumbers.h"
#include "SplitVobSeries.h"
#include "TextConv.h"
#include "ViewHost.h"
#include "VistrelDoc.h"

#include <filesystem>

namespace
{

std::wstring StemOf(const std::wstring& path)
{
    return PathText(WidePath(path).stem());
}

} // namespace

bool CVistrelView::FileExists(const std::wstring& path)
{
    return IsRegularFile(path);
}

bool CVistrelView::CanOpenSource() const
{
    return m_doc.m_nState == kStateStopped && m_nRunDepth == 0;
}

int CVistrelView::OpenSource(const std::wstring& path)
{
    try {
        return OpenSeries(path);
    } catch (...) {
        return 1;
    }
}

int CVistrelView::OpenSeries(const std::wstring& path)
{
    if (!FileExists(path))
        return 1;
    CloseSource();
    CPictrix& decoder = Decoder();
    for (const std::wstring& name : SplitVobSeries(path))
        if (decoder.AddFile(name.c_str()) != 0)
            return 1;
    decoder.SetProgramme(0);
    decoder.OpenList();
    if (PrepareSource() != 0)
        return 1;
    m_doc.SetPathName(path);
    m_doc.m_strSource = path;
    LayoutSlider();
    return 0;
}

int CVistrelView::OpenFileList(const std::vector<std::wstring>& list, int programme)
{
    CloseSource();
    if (list.empty()) {
        m_host.Invalidate();
        m_doc.m_strSource.clear();
        m_host.SetWindowTitle(L"Vistrel");
        return kErrFileOpen;
    }
    CPictrix& decoder = Decoder();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int index = decoder.GetFileCount();
        if (index < 0 || static_cast<std::size_t>(index) >= list.size() ||
            decoder.AddFile(list[index].c_str()) != 0)
            return kErrFileOpen;
    }
    decoder.SetProgramme(programme);
    decoder.OpenList();
    if (PrepareSource() != 0)
        return kErrFileOpen;
    // The next Open dialog starts beside the list; the recent files keep single files only.
    m_doc.SetPathName(list.front(), false);
    m_host.SetWindowTitle(StemOf(list.front()));
    m_doc.m_strSource = list.front();
    LayoutSlider();
    return 0;
}

void CVistrelView::CloseSource()
{
    m_doc.m_nState = kStateStopped;
    CloseUnfilteredWindow();
    CloseResizeDialog();
    m_nDeinterlace = 0;
    m_rcClip = ClipRect{};
    m_nPos = kNoPosition;
    // The work buffers belong to the closed picture size; the next source sizes its own, and until
    // then its pictures pass unfiltered instead of overrunning a smaller buffer.
    m_bufLumi.Free();
    m_bufInterlace.Free();
    m_doc.m_strSource.clear();
    CPictrix& decoder = Decoder();
    decoder.ClearFiles();
    decoder.OpenList();
    LayoutSlider();
    m_host.SetWindowTitle(L"Vistrel");
}

int CVistrelView::PrepareSource()
{
    CPictrix& decoder = Decoder();
    decoder.Prepare();
    m_doc.m_nState = kStateStopped;
    RunDecode();
    const BITMAPINFOHEADER h = decoder.GetFrameHeader();
    if (decoder.GetOpenError() != 0 || h.biWidth == 0) {
        CloseSource();
        m_host.Invalidate();
        return 1;
    }
    m_host.Invalidate();
    m_bihOut = h;
    m_bihOut.biCompression = BI_RGB;
    m_bihOut.biClrUsed = 0;
    m_bihOut.biClrImportant = 0;
    m_rcClip.right = h.biWidth;
    m_rcClip.bottom = h.biHeight;
    const int bytes = h.biHeight * ((3 * h.biWidth + 3) & ~3);
    m_bufLumi.Resize(bytes);
    m_bufInterlace.Resize(bytes);
    m_nRangeStart = 0;
    const PictrixStatus* status = decoder.GetStatus();
    m_nRangeEnd = status ? status->streamLength : 0;
    m_nDeinterlace = m_doc.m_info.m_nInterLaced;
    FilterCurrentFrame();
    DrawPreview();
    return 0;
}
