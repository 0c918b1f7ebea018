// The file commands of the view: opening a source (dialog, list, dropped files and dragged text),
// copying and saving the current picture, and the output-settings dialog.
#include "VistrelView.h"

#include "AppProfile.h"
#include "ErrorNumbers.h"
#include "Lang.h"
#include "ResImgFile.h"
#include "SourceFilter.h"
#include "TextConv.h"
#include "ViewHost.h"
#include "VistrelDoc.h"

#include <cstdlib>
#include <cwctype>

namespace
{

constexpr const wchar_t* kImageFilter =
    L"JPG (*.JPG)|*.JPG; *.JPEG|BMP (*.BMP)|*.BMP|TIF (*.TIF)|*.TIF; *.TIFF|PNG (*.PNG)|*.PNG|";

int RowBytes(const BITMAPINFOHEADER& h)
{
    return (3 * h.biWidth + 3) & ~3;
}

bool IsProjectFile(const std::wstring& path)
{
    std::wstring extension = PathText(WidePath(path).extension());
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L".ini";
}

} // namespace

void CVistrelView::OnOpen()
{
    if (!CanOpenSource())
        return;
    SaveFileRequest request;
    request.filter =
        kMpeg2SourceFilter + LangText("すべてのファイル  (*.*)|*.*|", "all (*.*)|*.*|").toStdWString();
    request.fileName = m_doc.GetPathName();
    if (!m_host.AskOpenFile(request))
        return;
    if (OpenSource(request.fileName) != 0)
        Report(kErrOpenSource);
}

void CVistrelView::OnOpenByList()
{
    if (!CanOpenSource())
        return;
    std::vector<std::wstring> list;
    CPictrix& decoder = Decoder();
    for (int i = 0; i < decoder.GetFileCount(); ++i)
        list.push_back(decoder.GetFileName(i));
    if (!m_host.FileListDialog(list))
        return;
    const int e = OpenFileList(list);
    if (e != 0)
        Report(e);
}

void CVistrelView::OnDropFiles(const std::vector<std::wstring>& paths)
{
    Guarded([&] {
        for (const std::wstring& path : paths) {
            if (!CanOpenSource())
                return;
            DropPath(path);
        }
    });
}

bool CVistrelView::OnDragText(const std::wstring& text)
{
    if (text == m_strLastDragText)
        return true;
    if (!CanOpenSource() || !FileExists(text))
        return true;
    m_strLastDragText = text;
    Guarded([&] { DropPath(text); });
    return true;
}

void CVistrelView::DropPath(const std::wstring& path)
{
    if (IsProjectFile(path)) {
        std::wstring detail;
        const int e = LoadProject(path, &detail);
        if (e != 0)
            Report(e, detail);
        return;
    }
    if (OpenSource(path) != 0)
        Report(kErrOpenSource);
}

void CVistrelView::OnCopy()
{
    const BYTE* bits = CurrentBits();
    if (!bits)
        return;
    Filter().SetClipRect(m_rcClip);
    BITMAPINFOHEADER picture = Decoder().GetFrameHeader();
    BYTE* block = Filter().ResizeToGlobal(nullptr, bits, &picture, &m_bihOut);
    if (!block) {
        Report(kErrNoMemory);
        return;
    }
    const std::size_t bytes =
        sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(RowBytes(m_bihOut)) * m_bihOut.biHeight;
    m_host.SetClipboardDib(block, bytes);
    std::free(block);
}

void CVistrelView::OnSaveImage()
{
    CInfo& info = m_doc.m_info;
    SaveFileRequest request;
    request.fileName = info.m_strHozon + L"/" + SourceStem();
    request.defaultExtension = L"jpg";
    request.filter = kImageFilter;
    request.filterIndex = GetProfileInt("data", "Index", 1);
    if (!m_host.AskSaveFile(request))
        return;
    WriteProfileInt("data", "Index", request.filterIndex);
    info.ValidateDir();
    m_host.SetStatusInfo(info.m_strHozon, info.m_nQuality);

    const BYTE* bits = CurrentBits();
    if (!bits || m_bihOut.biWidth <= 0 || m_bihOut.biHeight <= 0) {
        Report(kErrNoMemory);
        return;
    }
    CMemBuffBase<unsigned char> buffer;
    if (!buffer.Resize(RowBytes(m_bihOut) * m_bihOut.biHeight)) {
        Report(kErrNoMemory);
        return;
    }
    Filter().SetClipRect(m_rcClip);
    BITMAPINFOHEADER picture = Decoder().GetFrameHeader();
    if (!Filter().ApplyResize(bits, buffer.m_pBuff, &picture, &m_bihOut)) {
        Report(kErrNoMemory);
        return;
    }
    BITMAPINFOHEADER header = OutputFormat();
    if (!CResImgFile().Write(buffer.m_pBuff, header, request.fileName.c_str(), info.m_nQuality))
        Report(kErrOutput);
}

void CVistrelView::OnSetting()
{
    CInfo& info = m_doc.m_info;
    if (m_host.OutputSettingsDialog(info) && !info.ValidateDir())
        m_host.MessageBox(L"Vistrel", L"Save Path is Invalid");
    m_host.SetStatusInfo(info.m_strHozon, info.m_nQuality);
}
