/*
 * Implements each ViewHost call by recording into public fields or by answering from them, and
 * serves as the audio codec manager's format chooser between Install and Uninstall. Drawing calls
 * count, keep the last value and then call an optional hook. A dialog answers a cancel when its
 * answer field is negative or false or its function is empty. PumpEvents processes pending Qt
 * events, runs onPump and reports quitRequested. Choose picks the first offered format that fits
 * the tag, rate and channel fields.
 */
#include "HeadlessHost.h"

#include <QCoreApplication>

#include <chrono>
#include <cstring>
#include <thread>

CHeadlessHost::CHeadlessHost() = default;

CHeadlessHost::~CHeadlessHost()
{
    // Uninstalling here keeps the codec manager from keeping a chooser that points at a destroyed
    // host.
    Uninstall();
}

void CHeadlessHost::Install()
{
    AcmSetFormatChooserUi(this);
    m_installed = true;
}

void CHeadlessHost::Uninstall()
{
    // The chooser is cleared only while it is still this host, so a chooser installed by someone
    // else later stays in place.
    if (m_installed && AcmFormatChooserUi() == this)
        AcmSetFormatChooserUi(nullptr);
    m_installed = false;
}

void CHeadlessHost::DrawPreview(const BYTE* bits, const BITMAPINFOHEADER& picture,
                                const PreviewPlacement& place)
{
    // The count is raised before the hook runs, so the hook sees a total that includes this call.
    ++previewCount;
    lastPreview = place;
    if (onPreview)
        onPreview(bits, picture, place);
}

void CHeadlessHost::DrawStatus(const StatusPicture& status)
{
    ++statusCount;
    lastStatus = status;
    if (onStatus)
        onStatus(status);
}

void CHeadlessHost::LayoutSlider(const SliderLayout& layout)
{
    lastSlider = layout;
    sliderPos = layout.pos;
}

void CHeadlessHost::MessageBox(const std::wstring& caption, const std::wstring& text)
{
    messages.push_back({caption, text});
}

bool CHeadlessHost::AskYesNo(const std::wstring& caption, const std::wstring& text)
{
    questions.push_back({caption, text});
    // The question is recorded even though the answer comes from the fixed answerYes field.
    return answerYes;
}

void CHeadlessHost::ShowErrorBox(const std::wstring& caption, const std::wstring& text)
{
    errorBoxes.push_back({caption, text});
}

void CHeadlessHost::SendLog(const std::wstring& line)
{
    logLines.push_back(line);
    if (onLog)
        onLog(line);
}

bool CHeadlessHost::AskSaveFile(SaveFileRequest& request)
{
    return saveFile ? saveFile(request) : false;
}

bool CHeadlessHost::AviSettingsDialog(const BITMAPINFOHEADER&, CEncAVISetting&)
{
    return acceptAviSettings;
}

bool CHeadlessHost::StreamSelectDialog(int& choice)
{
    // A negative streamChoice is a cancel and leaves choice untouched.
    if (streamChoice < 0)
        return false;
    choice = streamChoice;
    return true;
}

bool CHeadlessHost::WmvSettingsDialog(CInfo&)
{
    return acceptWmvSettings;
}

void CHeadlessHost::RunBatchDialog(const std::function<void(const std::wstring&, int)>& start,
                                   const std::function<void()>&)
{
    // Projects are numbered from 1 in list order and run one after another inside this call; the
    // stop function is never called.
    int number = 1;
    for (const std::wstring& project : batchProjects)
        start(project, number++);
}

void CHeadlessHost::SetClipboardDib(const BYTE* packedDib, std::size_t bytes)
{
    // The bytes are copied, so the caller's buffer may be freed after the call, and each call
    // replaces the previous contents.
    clipboard.assign(packedDib, packedDib + bytes);
}

void CHeadlessHost::SetStatusInfo(const std::wstring& folder, int quality)
{
    statusFolder = folder;
    statusQuality = quality;
}

void CHeadlessHost::LuminanceDialog(int, int, const std::function<void(int, int)>& setLumi)
{
    ++luminanceShown;
    // The gamma and offset shown are ignored; the hook gets the setter so it can move the sliders
    // as a user would.
    if (luminance)
        luminance(setLumi);
}

void CHeadlessHost::OpenResizeDialog(const BITMAPINFOHEADER&, BITMAPINFOHEADER* out, ClipRect* clip)
{
    resizeOpen = true;
    // Keeps the caller's pointers without owning them, until CloseResizeDialog clears them.
    resizeOut = out;
    resizeClip = clip;
}

void CHeadlessHost::CloseResizeDialog()
{
    resizeOpen = false;
    resizeOut = nullptr;
    resizeClip = nullptr;
}

void CHeadlessHost::FillInfoWindow(const InfoWindowContent& content)
{
    info = content;
    ++infoFills;
}

void CHeadlessHost::OpenUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture)
{
    unfilteredOpen = true;
    // Only the pointer is kept, so the bits must stay valid for as long as anyone reads
    // unfilteredBits.
    unfilteredBits = bits;
    unfilteredPicture = picture;
}

void CHeadlessHost::RepaintUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture)
{
    unfilteredBits = bits;
    unfilteredPicture = picture;
    ++unfilteredPaints;
}

void CHeadlessHost::ShowContextMenu(int menuId, int popup, int, int)
{
    contextMenus.push_back({menuId, popup});
}

bool CHeadlessHost::ExtractTypeDialog(int& kind)
{
    if (extractKind < 0)
        return false;
    kind = extractKind;
    return true;
}

bool CHeadlessHost::PumpEvents()
{
    // Events are processed only when a QCoreApplication exists, so the host also works without
    // one.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    if (onPump)
        onPump();
    return quitRequested;
}

void CHeadlessHost::Sleep(int ms)
{
    // Blocks the calling thread; no events are processed during the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int CHeadlessHost::Choose(void*, const std::wstring&, const std::vector<AcmFormatChoice>& formats, int)
{
    if (cancelAudioFormat)
        return -1;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const std::vector<BYTE>& bytes = formats[i].format;
        // An entry shorter than 16 bytes cannot hold the fields read below; a longer one is copied
        // up to the struct's size, and any bytes not copied stay zero.
        if (bytes.size() < 16)
            continue;
        WAVEFORMATEX wfx{};
        std::memcpy(&wfx, bytes.data(), bytes.size() < sizeof wfx ? bytes.size() : sizeof wfx);
        if (wfx.wFormatTag != audioFormatTag || wfx.nChannels != 2)
            continue;
        // An audioRate of 0 accepts any rate; with 48000, a 44100 Hz stereo 16-bit PCM entry is
        // skipped and a 48000 Hz one is returned by its index.
        if (audioRate != 0 && static_cast<int>(wfx.nSamplesPerSec) != audioRate)
            continue;
        // Only tag 1 (PCM) requires 16 bits per sample; other tags accept any depth.
        if (wfx.wFormatTag == 1 && wfx.wBitsPerSample != 16)
            continue;
        return static_cast<int>(i);
    }
    // No match gives -1, the same answer as a cancel.
    return -1;
}
