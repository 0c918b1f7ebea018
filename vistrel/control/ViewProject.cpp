// Projects: reading a project file into the view, document, filters, decoder and writer settings,
// and the Save Project File command.
#include "VistrelView.h"

#include "ErrorNumbers.h"
#include "Lang.h"
#include "ProjectCheck.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "avi/EncAVI2.h"

namespace
{

constexpr const wchar_t* kProjectFilter = L"ProjectFile(*.INI)|*.ini|";

} // namespace

int CVistrelView::LoadProject(const std::wstring& path, std::wstring* detail)
{
    const int e = OpenFileList(ReadProjectSources(path), ReadProjectProgramme(path));
    if (e != 0)
        return e;
    if (!m_doc.IsSourceOpen())
        return kErrFileOpen;
    const BITMAPINFOHEADER picture = Decoder().GetFrameHeader();
    const CProjectFile project =
        ReadProjectFile(path, CProjectDefaults::From(m_doc.m_info, picture.biWidth, picture.biHeight,
                                                     m_nRangeStart, m_nRangeEnd));
    const std::wstring unusable = FindUnusableProjectValue(project, picture.biWidth, picture.biHeight);
    if (!unusable.empty()) {
        if (detail)
            *detail = unusable;
        return kErrProjectValue;
    }

    m_nDeinterlace = project.interlaced;
    Filter().SetLumiParam(project.luminanceG, project.luminanceL);
    m_bFps45 = project.fps45 ? TRUE : FALSE;
    m_rcClip = project.clip;
    m_bihOut.biWidth = project.dstWidth;
    m_bihOut.biHeight = project.dstHeight;
    m_bihOut.biSizeImage = static_cast<DWORD>(((project.dstWidth * 3 + 3) & ~3) * project.dstHeight);
    m_bRange = project.rangeOn ? TRUE : FALSE;
    if (m_bRange) {
        m_nRangeStart = project.rangeStart;
        m_nRangeEnd = project.rangeEnd;
    }
    const bool video = m_doc.RunWritesVideo() != FALSE;
    m_doc.m_bOutAVI = video && project.outAvi ? TRUE : FALSE;
    m_doc.m_bOutWMV = video && project.OutWmv() ? TRUE : FALSE;
    m_doc.m_bOutMP4 = video && project.outMp4 ? TRUE : FALSE;
    Decoder().SetAudioTrack(project.audioTrack);
    if (Decoder().SetSubtitle(project.subtitle) != 0)
        Decoder().SetSubtitle(PICTRIX_SUBTITLE_NONE);
    if (project.subtitle >= 0) {
        m_doc.m_info.m_nSubMode = project.subMode;
        m_doc.m_info.m_nSubForced = project.subForced;
    }
    if (project.outMp4) {
        m_doc.m_info.m_mp4 = project.mp4;
    } else if (project.OutWmv()) {
        m_doc.m_info.m_wmv = project.wmv;
    } else {
        project.ApplyAvi(path, Avi().GetSetting());
        m_doc.m_nAviAudio = project.wavComp;
    }
    m_doc.m_info.m_nVolume = project.audioVolume;
    FilterCurrentFrame();
    m_host.Invalidate();
    LayoutSlider();
    return 0;
}

void CVistrelView::OnSaveProject()
{
    // A run on the stack is using the writers whose settings this command changes.
    if (!CanOpenSource())
        return;
    if (!m_doc.IsSourceOpen()) {
        m_host.MessageBox(L"Vistrel", LoadLangString(43061, 43062).toStdWString());
        return;
    }
    if (m_doc.VideoOutputCount() != 1) {
        m_host.MessageBox(L"Vistrel", LoadLangString(43063, 43064).toStdWString());
        return;
    }
    const std::wstring folder = m_doc.m_info.m_strHozon + L"/";
    const std::wstring title = SourceStem();
    m_doc.m_strAviPath = folder + title + L".avi";
    m_doc.m_strWmvPath = folder + title + L".wmv";
    const bool avi = m_doc.m_bOutAVI != FALSE;
    const bool mp4 = m_doc.m_bOutMP4 != FALSE;

    if (avi) {
        if (!m_host.AviSettingsDialog(m_bihOut, Avi().GetSetting()))
            return;
        int choice = m_doc.m_nAviAudio;
        if (!m_host.StreamSelectDialog(choice))
            return;
        m_doc.m_nAviAudio = choice;
        if (choice != 0) {
            Avi().SetAudioInput(48000, 16, 2);
            if (Avi().ChooseAudioFormat(m_host.OwnerWindow()) != 0)
                return;
        }
    } else if (mp4) {
        if (!m_host.Mp4SettingsDialog(m_doc.m_info.m_mp4))
            return;
    } else if (!m_host.WmvSettingsDialog(m_doc.m_info)) {
        return;
    }
    m_doc.m_strMp4Path = folder + title + m_doc.m_info.m_mp4.Extension();

    SaveFileRequest request;
    request.defaultExtension = L"ini";
    request.fileName = folder + title + L".ini";
    request.filter = kProjectFilter;
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    if (!m_host.AskSaveFile(request))
        return;

    CProjectFile project;
    CPictrix& decoder = Decoder();
    for (int i = 0; i < decoder.GetFileCount(); ++i)
        project.sources.push_back(decoder.GetFileName(i));
    project.programme = decoder.GetProgramme();
    project.dstName = avi ? m_doc.m_strAviPath : mp4 ? m_doc.m_strMp4Path : m_doc.m_strWmvPath;
    project.outAvi = avi;
    project.outMp4 = mp4;
    project.wmv = m_doc.m_info.m_wmv;
    project.mp4 = m_doc.m_info.m_mp4;
    project.SetAvi(Avi().GetSetting());
    project.wavComp = m_doc.m_nAviAudio;
    project.interlaced = m_nDeinterlace;
    project.fps45 = m_bFps45 ? 1 : 0;
    project.clip = m_rcClip;
    project.dstWidth = m_bihOut.biWidth;
    project.dstHeight = m_bihOut.biHeight;
    project.rangeOn = m_bRange ? 1 : 0;
    project.rangeStart = m_nRangeStart;
    project.rangeEnd = m_nRangeEnd;
    project.luminanceG = Filter().GetGamma();
    project.luminanceL = Filter().GetOffset();
    project.audioVolume = m_doc.m_info.m_nVolume;
    project.audioTrack = decoder.GetAudioTrack();
    project.subtitle = decoder.GetSubtitle();
    project.subMode = m_doc.m_info.m_nSubMode;
    project.subForced = m_doc.m_info.m_nSubForced;
    if (!WriteProjectFile(request.fileName, project, ProjectWriter::SaveCommand, &Avi().GetSetting()))
        Report(kErrSave);
}
