/*
 * Encodes video frames into a Windows Media file through a writer built from a loaded profile. A
 * profile is first loaded from a text file or a system list. Open then converts the frame format
 * to 4:2:0 planes when planar input is set, creates the writer, binds its inputs and begins
 * writing; in two-pass mode it also starts a preprocessing pass. Each frame is copied into a
 * sample allocated by the writer and timed from its frame index. Frames go to the preprocessor
 * during the pass and to the writer after EndPass. Close ends writing and returns the object to
 * its initial state.
 */
#include "EncWMV.h"

#include "ErrorNumbers.h"
#include "TextConv.h"
#include "WmProfileManager.h"
#include "WmvSampleTime.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

using namespace wmf;

namespace
{

// The video stream's time scale. The rate passed to Open counts frames per 10000 units, so 300000
// means 30 frames per second.
constexpr DWORD kScale = 10000;
// A profile is a few kilobytes of text; anything far larger is not one.
constexpr off_t kMaxProfileFileSize = 16 * 1024 * 1024;

// Reads a whole regular file into UTF-16 code units followed by a 16-bit zero.
bool ReadProfileText(const wchar_t* path, std::vector<char16_t>& text)
{
    if (!path || !*path)
        return false;
    const std::string name = ToNarrow(path);
    // O_NONBLOCK keeps the open from waiting on a FIFO or device, which the S_ISREG test then
    // rejects.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxProfileFileSize;
    if (ok) {
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        // Half the byte count, rounded down, plus two units leaves at least one zero unit behind
        // the data. Example: a 5-byte file gets 4 units; bytes 5 to 7 stay zero, so unit 3 ends
        // the text.
        text.assign(size / 2 + 2, u'\0');
        auto* bytes = reinterpret_cast<char*>(text.data());
        std::size_t done = 0;
        // read may return fewer bytes than asked. A 0 return before the end fails the load.
        while (ok && done < size) {
            const ssize_t got = ::read(fd, bytes + done, size - done);
            ok = got > 0;
            if (ok)
                done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return ok;
}

// The media subtype of the frames the caller passes.
GUID VideoSubtype(const BITMAPINFOHEADER& bih)
{
    static constexpr FOURCC kYuvCodes[] = {MakeFourCC('I', '4', '2', '0'), MakeFourCC('I', 'Y', 'U', 'V'),
                                           MakeFourCC('Y', 'V', '1', '2'), MakeFourCC('Y', 'U', 'Y', '2'),
                                           MakeFourCC('U', 'Y', 'V', 'Y'), MakeFourCC('Y', 'V', 'Y', 'U'),
                                           MakeFourCC('Y', 'V', 'U', '9')};
    // YUV codes map straight to their subtypes. Uncompressed RGB is chosen by bit depth, with 16
    // bits taken as 5-5-5, and anything else yields GUID_NULL.
    for (const FOURCC code : kYuvCodes)
        if (bih.biCompression == code)
            return SubtypeFromFourCC(code);
    if (bih.biCompression == BI_RGB) {
        switch (bih.biBitCount) {
        case 32:
            return WMMEDIASUBTYPE_RGB32;
        case 24:
            return WMMEDIASUBTYPE_RGB24;
        case 16:
            return WMMEDIASUBTYPE_RGB555;
        case 8:
            return WMMEDIASUBTYPE_RGB8;
        default:
            break;
        }
    }
    return GUID_NULL;
}

// The Open format as 4:2:0 planes: top-down, Y then Cb then Cr, the pixel shape kept.
BITMAPINFOHEADER PlanarFormat(const BITMAPINFOHEADER& dib)
{
    BITMAPINFOHEADER planes = dib;
    const DWORD width = static_cast<DWORD>(dib.biWidth);
    const DWORD height = static_cast<DWORD>(std::abs(dib.biHeight));
    planes.biHeight = static_cast<LONG>(height);
    planes.biBitCount = 12;
    planes.biCompression = MakeFourCC('I', '4', '2', '0');
    // One byte per luma pixel, plus two chroma planes of half width and half height rounded up.
    // Example: 5 by 3 gives 15 + 2 * 3 * 2 = 27 bytes.
    planes.biSizeImage = width * height + 2u * ((width + 1u) / 2u) * ((height + 1u) / 2u);
    planes.biClrUsed = 0;
    planes.biClrImportant = 0;
    return planes;
}

} // namespace

CEncWMV::CEncWMV()
{
    // With no writer yet, Close skips EndWriting and only resets the fields.
    Close();
}

CEncWMV::~CEncWMV()
{
    ReleaseAll();
    Close();
}

int CEncWMV::LoadProfileFile(const wchar_t* path)
{
    // Loading a profile releases any writer and its inputs, so it has to come before Open.
    ReleaseAll();
    std::unique_ptr<WmProfileManager> manager;
    if (Failed(WMCreateProfileManager(manager)))
        return kErrWmvProfileFile;
    std::vector<char16_t> text;
    if (!ReadProfileText(path, text) || Failed(manager->LoadProfileByData(text.data(), m_profile)))
        return kErrWmvProfileFile;
    return 0;
}

int CEncWMV::LoadSystemProfile(int version, int index4, int index7, int index8)
{
    ReleaseAll();
    std::unique_ptr<WmProfileManager> manager;
    if (Failed(WMCreateProfileManager(manager)))
        return kErrWmvSystemProfile;
    DWORD systemVersion;
    int index;
    switch (version) {
    case 0:
        systemVersion = WMT_VER_4_0;
        index = index4;
        break;
    case 1:
        systemVersion = WMT_VER_7_0;
        index = index7;
        break;
    case 2:
        systemVersion = WMT_VER_8_0;
        index = index8;
        break;
    default:
        // No list to load from: reported like a version that is not installed.
        return kErrWmvSystemProfile;
    }
    const DWORD position = static_cast<DWORD>(index) - 1u; // index 0 or -1 wraps past every list
    if (Failed(manager->SetSystemProfileVersion(systemVersion)) ||
        Failed(manager->LoadSystemProfile(position, m_profile)))
        return kErrWmvSystemProfile;
    return 0;
}

int CEncWMV::Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate, int audioRate,
                  int channels, int bits)
{
    // A second Open while already open returns 0 without reopening.
    if (m_open)
        return 0;
    m_open = 1;
    BITMAPINFOHEADER planes{};
    // With planar input, the converter is started for the caller's DIB and the writer is given the
    // planar format instead. Every later size and subtype therefore follows the planes.
    if (frameFormat && m_takesPlanes) {
        if (!m_dibToPlanes.Begin(*frameFormat, AV_PIX_FMT_YUV420P, frameFormat->biWidth,
                                 std::abs(frameFormat->biHeight)))
            return kErrWmvHeader;
        planes = PlanarFormat(*frameFormat);
        frameFormat = &planes;
    }
    SetVideoFormat(frameFormat, rate);
    if (Failed(CreateWriter(path)))
        return kErrWmvOutput;
    if (Failed(SetVideoInput()) || Failed(SetAudioInput(audioRate, channels, bits)) ||
        Failed(m_writer->BeginWriting()))
        return kErrWmvHeader;
    m_framesWritten = 0;
    if (m_twoPass)
        return BeginPreprocessing();
    return 0;
}

void CEncWMV::SetVideoFormat(const BITMAPINFOHEADER* frameFormat, int rate)
{
    if (!frameFormat)
        return;
    m_frameFormat = *frameFormat;
    m_streamInfo = WmvStreamInfo{};
    m_streamInfo.dwScale = kScale;
    m_streamInfo.dwRate = static_cast<DWORD>(rate);
    m_streamInfo.dwStart = 0;
    m_streamInfo.rcFrame = wmf::RECT{0, 0, frameFormat->biWidth, frameFormat->biHeight};
}

HRESULT CEncWMV::CreateWriter(const wchar_t* path)
{
    if (!path || !*path)
        return NS_E_INVALID_NAME;
    const std::string name = ToNarrow(path);
    std::error_code ec;
    // symlink_status does not follow links, so an existing file or link at the path is removed
    // itself, not its target, before the writer creates its output.
    const auto status = std::filesystem::symlink_status(name, ec);
    if (!ec && (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)))
        std::filesystem::remove(name, ec);

    HRESULT hr = WMCreateWriter(m_writer);
    if (Failed(hr))
        return hr;
    // The preprocessor comes from the writer and is obtained only in two-pass mode, so SetTwoPass
    // has to be called before Open.
    if (m_twoPass)
        m_preprocess = m_writer->GetPreprocess();
    if (!m_profile)
        return NS_E_INVALID_PROFILE;
    hr = m_writer->SetProfile(*m_profile);
    DWORD inputs = 0;
    if (!Failed(hr))
        hr = m_writer->GetInputCount(&inputs);
    // Each writer input is assigned to audio or video by its media type. Any other type fails the
    // open.
    for (DWORD i = 0; i < inputs && !Failed(hr); ++i) {
        std::unique_ptr<WmInputMediaProps> props;
        GUID type{};
        hr = m_writer->GetInputProps(i, props);
        if (!Failed(hr))
            hr = props->GetType(&type);
        if (Failed(hr))
            break;
        if (type == WMMEDIATYPE_Audio) {
            m_audioProps = std::move(props);
            m_audioInput = i;
        } else if (type == WMMEDIATYPE_Video) {
            m_videoProps = std::move(props);
            m_videoInput = i;
        } else {
            hr = E_FAIL;
        }
    }
    if (!Failed(hr))
        hr = m_writer->SetOutputFilename(name);
    return hr;
}

HRESULT CEncWMV::SetVideoInput()
{
    if (!m_videoProps)
        return S_OK;
    WMVIDEOINFOHEADER info{};
    info.rcSource = wmf::RECT{0, 0, m_frameFormat.biWidth, m_frameFormat.biHeight};
    info.rcTarget = info.rcSource;
    const std::uint64_t rate = m_streamInfo.dwRate < 2 ? 1 : m_streamInfo.dwRate;
    // Frame duration in 100-nanosecond units. Scale 10000 and rate 300000 give 10000 * 10^7 /
    // 300000 = 333333, and rates 0 and 1 both divide by 1.
    info.AvgTimePerFrame = static_cast<std::int64_t>(std::uint64_t{m_streamInfo.dwScale} * 10000000u / rate);
    info.bmiHeader = m_frameFormat;

    WM_MEDIA_TYPE type;
    type.majortype = WMMEDIATYPE_Video;
    type.subtype = VideoSubtype(m_frameFormat);
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = 0;
    type.formattype = WMFORMAT_VideoInfo;
    type.format.resize(sizeof(info));
    std::memcpy(type.format.data(), &info, sizeof(info));
    HRESULT hr = m_videoProps->SetMediaType(type);
    if (!Failed(hr))
        hr = m_writer->SetInputProps(m_videoInput, *m_videoProps);
    return hr;
}

HRESULT CEncWMV::SetAudioInput(int, int, int)
{
    return S_OK;
}

DWORD CEncWMV::FrameBytes() const
{
    if (m_frameFormat.biSizeImage)
        return m_frameFormat.biSizeImage;
    // Uncompressed DIBs may leave the image size 0.
    if (m_frameFormat.biCompression != BI_RGB)
        return 0;
    // Rows are padded to 4 bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes per row.
    const DWORD stride =
        ((static_cast<DWORD>(m_frameFormat.biWidth) * m_frameFormat.biBitCount + 31u) / 32u) * 4u;
    return stride * static_cast<DWORD>(std::abs(m_frameFormat.biHeight));
}

int CEncWMV::WriteFrame(const BYTE* bits)
{
    if (!m_videoProps)
        return 0;
    if (!m_writer || !bits)
        return kErrWmvVideoWrite;
    if (m_takesPlanes) {
        // The caller's DIB is converted to planes first and then written through the planar path.
        const AVFrame* frame = m_dibToPlanes.Convert(bits);
        if (!frame)
            return kErrWmvVideoWrite;
        const BYTE* const planes[3] = {frame->data[0], frame->data[1], frame->data[2]};
        return WriteFramePlanes(planes, frame->linesize);
    }
    const DWORD size = FrameBytes();
    std::unique_ptr<WmBuffer> sample;
    if (Failed(m_writer->AllocateSample(size, sample)))
        return kErrWmvVideoWrite;
    BYTE* buffer = nullptr;
    DWORD length = 0;
    if (Failed(sample->GetBufferAndLength(&buffer, &length)) || length < size)
        return kErrWmvVideoWrite;
    std::memcpy(buffer, bits, size);
    return WriteSample(*sample);
}

int CEncWMV::WriteFramePlanes(const BYTE* const planes[3], const int pitches[3])
{
    if (!m_videoProps)
        return 0;
    const DWORD size = FrameBytes();
    std::unique_ptr<WmBuffer> sample;
    if (!m_writer || !m_takesPlanes || Failed(m_writer->AllocateSample(size, sample)))
        return kErrWmvVideoWrite;
    BYTE* out = nullptr;
    DWORD length = 0;
    if (Failed(sample->GetBufferAndLength(&out, &length)) || length < size)
        return kErrWmvVideoWrite;
    const int width = m_frameFormat.biWidth;
    const int height = m_frameFormat.biHeight;
    // Planes are packed without padding, Y then Cb then Cr, matching the size PlanarFormat
    // computed. The pitches only locate the source rows.
    for (int i = 0; i < 3; ++i) {
        const int rowBytes = i == 0 ? width : (width + 1) / 2;
        const int rows = i == 0 ? height : (height + 1) / 2;
        for (int row = 0; row < rows; ++row, out += rowBytes)
            std::memcpy(out, planes[i] + static_cast<std::ptrdiff_t>(row) * pitches[i],
                        static_cast<std::size_t>(rowBytes));
    }
    return WriteSample(*sample);
}

int CEncWMV::WriteSample(WmBuffer& sample)
{
    // Timestamps come from the count of frames written, so a failed write does not advance the
    // clock.
    const QWORD time = WmvFrameTime(m_framesWritten, static_cast<int>(m_streamInfo.dwScale),
                                    static_cast<int>(m_streamInfo.dwRate));
    HRESULT hr;
    if (m_twoPass)
        hr = m_preprocess ? m_preprocess->PreprocessSample(m_videoInput, time, sample) : E_UNEXPECTED;
    else
        hr = m_writer->WriteSample(m_videoInput, time, sample);
    if (Failed(hr))
        return kErrWmvVideoWrite;
    ++m_framesWritten;
    return 0;
}

int CEncWMV::Close()
{
    m_open = 0;
    m_takesPlanes = false;
    m_dibToPlanes.End();
    HRESULT hr = S_OK;
    if (m_writer) {
        hr = m_writer->EndWriting();
        if (Failed(hr))
            return hr;
    }
    // After a successful end, two-pass mode and planar input are both cleared, so they have to be
    // set again before the next Open.
    ReleaseAll();
    m_twoPass = 0;
    m_framesWritten = 0;
    m_frameFormat = BITMAPINFOHEADER{};
    m_streamInfo = WmvStreamInfo{};
    m_audioInput = 0;
    m_videoInput = 0;
    return hr;
}

int CEncWMV::EndPass()
{
    if (m_twoPass) {
        // Ending the pass sends later frames to the writer and restarts their times at frame 0, so
        // the caller passes the frames again.
        if (m_videoProps && (!m_preprocess || Failed(m_preprocess->EndPreprocessingPass(m_videoInput))))
            return kErrWmvVideoPassEnd;
        m_twoPass = 0;
        m_framesWritten = 0;
    }
    return 0;
}

int CEncWMV::BeginPreprocessing()
{
    if (!m_twoPass || !m_videoProps)
        return 0;
    DWORD passes = 0;
    // Asks for the most preprocessing passes the video input supports, then begins the first pass.
    if (!m_preprocess || Failed(m_preprocess->GetMaxPreprocessingPasses(m_videoInput, &passes)) ||
        Failed(m_preprocess->SetNumPreprocessingPasses(m_videoInput, passes)) ||
        Failed(m_preprocess->BeginPreprocessingPass(m_videoInput)))
        return kErrWmvVideoPassBegin;
    return 0;
}

int CEncWMV::IsTwoPass()
{
    return m_twoPass;
}

void CEncWMV::SetTwoPass(int flag)
{
    m_twoPass = flag;
}

void CEncWMV::ReleaseAll()
{
    m_profile.reset();
    m_videoProps.reset();
    // The preprocessor is obtained from the writer, so it is cleared before the writer is
    // released.
    m_preprocess = nullptr;
    m_writer.reset();
    m_audioProps.reset();
}
