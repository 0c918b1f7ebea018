// The file-information window with its track choice, the unfiltered-picture window and the track
// commands.
#include "VistrelView.h"

#include "Lang.h"
#include "ViewHost.h"
#include "VistrelDoc.h"

#include <cwchar>

namespace
{

constexpr int kTrackCount = 8;
constexpr int kNoTrack = 100;

std::wstring Format(const wchar_t* format, auto... values)
{
    wchar_t text[256];
    std::swprintf(text, 256, format, values...);
    return text;
}

} // namespace

void CVistrelView::OnFileInfo()
{
    if (m_bInfoOpen) {
        CloseInfoWindow();
        return;
    }
    m_bInfoOpen = true;
    m_host.OpenInfoWindow();
    m_doc.m_arrFileInfo[0] = L"MPEG-2";
    FillInfoDialog();
}

void CVistrelView::CloseInfoWindow()
{
    if (!m_bInfoOpen)
        return;
    m_bInfoOpen = false;
    m_host.CloseInfoWindow();
}

void CVistrelView::FillInfoDialog()
{
    if (!m_bInfoOpen)
        return;
    CPictrix& decoder = Decoder();
    const BITMAPINFOHEADER h = decoder.GetFrameHeader();
    std::vector<std::wstring>& texts = m_doc.m_arrFileInfo;
    texts[1] = Format(L"%d pixels", h.biWidth);
    texts[2] = Format(L"%d pixels", h.biHeight);
    texts[3] = Format(L"%lld kbps", static_cast<long long>(decoder.GetBitsPerSecond() / 1000));
    texts[4] = Format(L"%6.3f fps", decoder.GetFrameRate());
    texts[5] = decoder.GetAspectText();
    texts[6] = Format(L"%d", decoder.GetDamagedCount());

    InfoWindowContent content;
    content.texts = texts;
    const int open = decoder.GetProgramme();
    for (int i = 0; i < decoder.GetProgrammeCount(); ++i) {
        const int number = decoder.GetProgrammeNumber(i);
        content.programmes.push_back(Format(L"%d", number));
        if (number == open)
            content.selectedProgramme = i;
    }
    for (int i = 0; i < kTrackCount; ++i)
        content.tracks.push_back(Format(L"No.%d : %ls", i + 1, decoder.GetTrackText(i).c_str()));
    const int track = decoder.GetAudioTrack();
    content.selectedTrack = track >= 0 && track < kTrackCount ? track : -1;
    content.subtitles.push_back(LangText("なし", "None").toStdWString());
    for (int i = 0; i < decoder.GetSubtitleCount(); ++i)
        content.subtitles.push_back(decoder.GetSubtitleText(i));
    content.subtitle.subtitle =
        decoder.GetSubtitle() < decoder.GetSubtitleCount() ? decoder.GetSubtitle() : -1;
    content.subtitle.mode = m_doc.m_info.m_nSubMode;
    content.subtitle.forcedOnly = m_doc.m_info.m_nSubForced != 0;
    content.enabled = !m_doc.m_bExtracting;
    m_host.FillInfoWindow(content);
}

void CVistrelView::CloseUnfilteredWindow()
{
    if (!m_bUnfilteredOpen)
        return;
    m_bUnfilteredOpen = false;
    m_host.CloseUnfilteredWindow();
}

void CVistrelView::OnFormerPicture()
{
    if (m_bUnfilteredOpen) {
        CloseUnfilteredWindow();
        return;
    }
    m_bUnfilteredOpen = true;
    m_host.OpenUnfilteredWindow(Decoder().GetFrameBits(), Decoder().GetFrameHeader());
}

void CVistrelView::OnProgramme(int index)
{
    CPictrix& decoder = Decoder();
    if (index < 0 || index >= decoder.GetProgrammeCount() || !CanOpenSource())
        return;
    const int number = decoder.GetProgrammeNumber(index);
    if (number == decoder.GetProgramme())
        return;
    std::vector<std::wstring> files;
    for (int i = 0; i < decoder.GetFileCount(); ++i)
        files.push_back(decoder.GetFileName(i));
    const int e = OpenFileList(files, number);
    if (e != 0)
        Report(e);
    FillInfoDialog();
}

// Applies from the next picture; a run in progress copies or burns from there on.
void CVistrelView::OnSubtitleChoice(const InfoSubtitleChoice& choice)
{
    if (Decoder().SetSubtitle(choice.subtitle) != 0)
        Decoder().SetSubtitle(PICTRIX_SUBTITLE_NONE);
    m_doc.m_info.m_nSubMode = choice.mode == 1 ? 1 : 0;
    m_doc.m_info.m_nSubForced = choice.forcedOnly ? 1 : 0;
    FillInfoDialog();
}

void CVistrelView::OnTrack(int track)
{
    Decoder().SetAudioTrack(track < 0 || track >= kTrackCount ? kNoTrack : track);
    FillInfoDialog();
}
