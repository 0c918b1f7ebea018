// Putting a source into the decoder and taking it out again: one file with split-VOB continuation,
// a list of files, closing, and preparing a freshly opened stream.
#include "VistrelView.h"

#include "ErrorNumbers.h"
#include "TextConv.h"
#include "ViewHost.h"
#include "VistrelDoc.h"

#include <QString>

#include <cwctype>
#include <filesystem>

namespace
{

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

std::wstring StemOf(const std::wstring& path)
{
    return PathText(WidePath(path).stem());
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    return QString::fromStdWString(a).compare(QString::fromStdWString(b), Qt::CaseInsensitive) == 0;
}

// The name of a file in folder ("" or ending in '/') that is name in any letter case, the first in
// name order; empty when there is none.
std::wstring FindIgnoringCase(const std::wstring& folder, const std::wstring& name)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : WidePath(folder),
                                           error);
    std::wstring found;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::wstring entry = PathText(it->path().filename());
        if (!entry.empty() && SameIgnoringCase(entry, name) && (found.empty() || entry < found) &&
            CVistrelView::FileExists(folder + entry))
            found = entry;
    }
    return found;
}

// The part that follows path in a split VOB series: the stem's last digit counts up, a stem ending
// in 0, 9 or a non-digit has none. The file system decides the letter case: the name as path spells
// it first, then with the extension in upper case, then any file of that name in another case.
// Empty when the series ends.
std::wstring NextPart(const std::wstring& path)
{
    const std::wstring stem = StemOf(path);
    const wchar_t last = stem.empty() ? L'0' : stem.back();
    const int number = (last >= L'0' && last <= L'9') ? last - L'0' : 0;
    if (number == 0 || number == 9)
        return std::wstring();
    const std::size_t slash = path.find_last_of(L'/');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring extension = PathText(WidePath(path).extension());
    const std::wstring next = stem.substr(0, stem.size() - 1) + std::to_wstring(number + 1);
    for (const std::wstring& name : {next + extension, next + Upper(extension)})
        if (CVistrelView::FileExists(folder + name))
            return folder + name;
    const std::wstring found = FindIgnoringCase(folder, next + extension);
    return found.empty() ? found : folder + found;
}

} // namespace

bool CVistrelView::FileExists(const std::wstring& path)
{
    std::error_code error;
    const std::filesystem::path p = WidePath(path);
    return !p.empty() && std::filesystem::is_regular_file(p, error);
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
    for (std::wstring name = path; !name.empty(); name = NextPart(name)) {
        if (decoder.AddFile(name.c_str()) != 0)
            return 1;
    }
    decoder.OpenList();
    if (PrepareSource() != 0)
        return 1;
    m_doc.SetPathName(path);
    m_doc.m_strSource = path;
    LayoutSlider();
    return 0;
}

int CVistrelView::OpenFileList(const std::vector<std::wstring>& list)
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
