#include "VistrelDoc.h"

#include "CommandIds.h"
#include "TextConv.h"
#include "ViewSeam.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

CVistrelDoc::CVistrelDoc() = default;
CVistrelDoc::~CVistrelDoc() = default;

BOOL CVistrelDoc::OnOpenDocument(const std::wstring& path)
{
    m_strOpenError.clear();
    std::error_code error;
    const std::filesystem::path name = WidePath(path);
    // A folder opens for reading too; its reading would fail later with this reason.
    const int failure = std::filesystem::is_directory(name, error) ? EISDIR : 0;
    std::FILE* file = failure ? nullptr : std::fopen(name.c_str(), "rb");
    if (!file) {
        m_strOpenError = ToWide(std::strerror(failure ? failure : errno));
        return FALSE;
    }
    std::fclose(file);
    m_strSource = path;
    // The view records the path name once the source is open, so a failed open leaves none behind.
    return m_pView && m_pView->OpenSource(path) == 0 ? TRUE : FALSE;
}

void CVistrelDoc::SetPathName(const std::wstring& path, bool addToRecent)
{
    m_strPathName = path;
    if (m_pathNameHandler)
        m_pathNameHandler(path, addToRecent);
}

void CVistrelDoc::UseRunOutputChoice(const RunOutputChoice& choice)
{
    m_strStoredHozon = m_info.m_strHozon;
    m_nStoredPerFile = m_info.m_nPerFile;
    m_storedMp4 = m_info.m_mp4;
    if (!choice.folder.empty())
        m_info.m_strHozon = choice.folder;
    if (choice.interval > 0)
        m_info.m_nPerFile = choice.interval;
    m_bOutJPG = choice.jpg ? TRUE : FALSE;
    m_bOutBMP = choice.bmp ? TRUE : FALSE;
    m_bOutTIF = choice.tif ? TRUE : FALSE;
    m_bOutPNG = choice.png ? TRUE : FALSE;
    m_bRunVideo = choice.video ? TRUE : FALSE;
    m_nPreviewInterval = 30;
}

void CVistrelDoc::RestoreStoredOutput()
{
    m_info.m_strHozon = m_strStoredHozon;
    m_info.m_nPerFile = m_nStoredPerFile;
    m_info.m_mp4 = m_storedMp4;
    m_bRunVideo = TRUE;
}

BOOL CVistrelDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    if (m_pView)
        m_pView->OnCommand(cmd::kStop);
    return FALSE;
}

bool CVistrelDoc::CanOpenSource() const
{
    return m_pView && m_pView->CanOpenSource();
}

BOOL* CVistrelDoc::OutputSwitch(int id)
{
    switch (id) {
    case cmd::kOutAVI:
        return &m_bOutAVI;
    case cmd::kOutWMV:
        return &m_bOutWMV;
    case cmd::kOutMP4:
        return &m_bOutMP4;
    case cmd::kOutJPG:
        return &m_bOutJPG;
    case cmd::kOutBMP:
        return &m_bOutBMP;
    case cmd::kOutTIF:
        return &m_bOutTIF;
    case cmd::kOutPNG:
        return &m_bOutPNG;
    default:
        return nullptr;
    }
}

namespace
{

int PreviewIntervalOf(int id)
{
    switch (id) {
    case cmd::kPreviewAll:
        return 1;
    case cmd::kPreviewThin:
        return 30;
    case cmd::kPreviewNo:
        return 10000;
    default:
        return 0;
    }
}

} // namespace

bool CVistrelDoc::OnCommand(int id)
{
    if (BOOL* on = OutputSwitch(id)) {
        *on = *on ? FALSE : TRUE;
        return true;
    }
    if (const int interval = PreviewIntervalOf(id)) {
        m_nPreviewInterval = interval;
        return true;
    }
    return false;
}

bool CVistrelDoc::OnUpdateCommand(CCmdUI& ui)
{
    if (BOOL* on = OutputSwitch(ui.id)) {
        ui.enabled = IsSourceOpen() && m_nState == kStateStopped;
        ui.checked = *on != FALSE;
        return true;
    }
    if (const int interval = PreviewIntervalOf(ui.id)) {
        ui.enabled = true;
        ui.checked = m_nPreviewInterval == interval;
        return true;
    }
    return false;
}
