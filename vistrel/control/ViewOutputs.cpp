// The output controller: Play, opening the writers, the one- or two-pass loop and the per-picture
// writing of images, AVI, WMV and MP4.
#include "VistrelView.h"

#include "DeinterlaceMode.h"
#include "Dib.h"
#include "ErrorNumbers.h"
#include "ImageSequenceName.h"
#include "Lang.h"
#include "OutputPixelShape.h"
#include "ResImgFile.h"
#include "ResolveExistingFile.h"
#include "TextConv.h"
#include "ViewHost.h"
#include "VistrelDoc.h"
#include "avi/EncAVI2.h"
#include "mp4/EncMp4.h"
#include "wmv/EncWMVWMA.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <future>

namespace
{

std::wstring FileStem(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

} // namespace

std::wstring CVistrelView::SourceStem() const
{
    return FileStem(m_doc.m_strSource);
}

void CVistrelView::BuildOutputPaths(bool batchNames)
{
    std::wstring prefix = L"Enc_";
    if (batchNames) {
        wchar_t number[32];
        std::swprintf(number, 32, L"Enc%04d_", m_nBatchNo);
        prefix = number;
    }
    const std::wstring base = m_doc.m_info.m_strHozon + L"/" + prefix + SourceStem();
    m_doc.m_strAviPath = base + L".avi";
    m_doc.m_strWmvPath = base + L".wmv";
    m_doc.m_strMp4Path = base + m_doc.m_info.m_mp4.Extension();
}

int CVistrelView::OutputFrameRate()
{
    int rate = static_cast<int>(Decoder().GetFrameRate() * 10000);
    if (m_bFps45)
        rate = static_cast<int>(rate * 0.8);
    return rate;
}

BITMAPINFOHEADER CVistrelView::OutputFormat()
{
    CPictrix& decoder = Decoder();
    const BITMAPINFOHEADER picture = decoder.GetFrameHeader();
    BITMAPINFOHEADER format = m_bihOut;
    const PixelShape aspect = OutputPixelShape(decoder.GetAspectText(), picture.biWidth, picture.biHeight,
                                               m_rcClip, format.biWidth, format.biHeight);
    SetPixelShape(format, aspect.num, aspect.den);
    return format;
}

void CVistrelView::OnPlay()
{
    if (m_doc.m_nState == kStatePaused) {
        m_doc.m_nState = kStateRunning;
        return;
    }
    CPictrix& decoder = Decoder();
    decoder.SetAudioMode(2);
    decoder.SetAudioOutput(0, nullptr);
    const OpenRun run(*this);
    const int e = SetupOutputs();
    if (e != 0) {
        m_doc.m_nAviAudio = 0;
        Report(e);
        CloseWriters();
        RemoveRunFiles();
        return;
    }
    m_doc.m_nState = kStateRunning;
    m_doc.SetModifiedFlag(TRUE);
    if (m_bRange)
        m_nPos = m_nRangeStart;
    else
        m_nRangeStart = m_nPos;
    RunPasses();
}

int CVistrelView::SetupOutputs()
{
    const bool interactive = m_nBatchNo == 0;
    m_imagesWritten = {};
    if (AnyOutput() && !m_doc.m_info.MakeOutputFolder())
        return kErrSave;
    BuildOutputPaths(!interactive);
    // One picture per field doubles the rate the writers are given.
    FollowDecoderDeinterlace();
    const int rate = OutputFrameRate();
    const BITMAPINFOHEADER format = OutputFormat();
    const AskSaveFile ask = [this](SaveFileRequest& request) { return m_host.AskSaveFile(request); };
    CPictrix& decoder = Decoder();

    if (m_doc.m_bOutAVI) {
        decoder.SetAudioOutput(2, nullptr);
        if (interactive) {
            if (ResolveExistingFile(m_doc.m_info.m_nUwagaki, m_doc.m_strAviPath, kAviFileFilter, ask) != 0)
                return kErrorCancelled;
            if (!m_host.AviSettingsDialog(m_bihOut, Avi().GetSetting()))
                return kErrorCancelled;
        }
        m_runFiles.push_back(m_doc.m_strAviPath);
        const int e = Avi().Open(m_doc.m_strAviPath.c_str(), &format, rate);
        if (e != 0)
            return e;
        if (interactive) {
            int choice = 1;
            if (!m_host.StreamSelectDialog(choice))
                return kErrorCancelled;
            m_doc.m_nAviAudio = choice;
        }
        // The audio stream is made before the first frame fixes the file's streams: audio that
        // starts late then still finds its stream, and its leading silence is written into it.
        const int sourceRate = decoder.GetSampleRate();
        if (m_doc.m_nAviAudio != 0 && sourceRate > 0) {
            const int e = OpenAviAudio(sourceRate);
            if (e != 0)
                return e;
        }
    }
    if (m_doc.m_bOutWMV) {
        if (interactive) {
            if (ResolveExistingFile(m_doc.m_info.m_nUwagaki, m_doc.m_strWmvPath, kWmvFileFilter, ask) != 0)
                return kErrorCancelled;
            if (!m_host.WmvSettingsDialog(m_doc.m_info))
                return kErrorCancelled;
        }
        decoder.SetAudioOutput(2, nullptr);
        const WmvChoice& wmv = m_doc.m_info.m_wmv;
        int e;
        if (wmv.kind == 3) {
            Wmv().SetTwoPass(wmv.twoPass);
            e = Wmv().LoadProfileFile(wmv.prx.c_str());
        } else {
            e = Wmv().LoadSystemProfile(wmv.kind, wmv.profile4, wmv.profile7, wmv.profile8);
        }
        if (e != 0)
            return e;
        m_runFiles.push_back(m_doc.m_strWmvPath);
        // A source whose pictures reach the output unchanged is encoded from the decoder's planes.
        m_bNoResize = OutputIsIdentity() ? TRUE : FALSE;
        PictrixPlanes planes{};
        if (UnchangedPlanes(planes))
            Wmv().TakePlanes();
        e = Wmv().Open(m_doc.m_strWmvPath.c_str(), &format, rate, 48000, 2, 16);
        if (e != 0)
            return e;
    }
    if (m_doc.m_bOutMP4) {
        const int e = OpenMp4Output(format, rate);
        if (e != 0)
            return e;
    }
    return 0;
}

int CVistrelView::OpenMp4Output(const BITMAPINFOHEADER& format, int rate)
{
    const Mp4Choice& choice = m_doc.m_info.m_mp4;
    if (m_nBatchNo == 0) {
        // The settings come first here: they choose the container and with it the file's name.
        if (!m_host.Mp4SettingsDialog(m_doc.m_info.m_mp4))
            return kErrorCancelled;
        const std::size_t dot = m_doc.m_strMp4Path.find_last_of(L'.');
        m_doc.m_strMp4Path = m_doc.m_strMp4Path.substr(0, dot) + choice.Extension();
        const AskSaveFile ask = [this](SaveFileRequest& request) { return m_host.AskSaveFile(request); };
        const wchar_t* filter = choice.container == Mp4Choice::kMatroska ? kMkvFileFilter : kMp4FileFilter;
        if (ResolveExistingFile(m_doc.m_info.m_nUwagaki, m_doc.m_strMp4Path, filter, ask) != 0)
            return kErrorCancelled;
    }
    CPictrix& decoder = Decoder();
    decoder.SetAudioOutput(2, nullptr);
    m_runFiles.push_back(m_doc.m_strMp4Path);
    Mp4().SetSubtitleHeader(CopiesSubtitles() ? decoder.GetSubtitleHeader() : std::string());
    return Mp4().Open(m_doc.m_strMp4Path.c_str(), &format, rate, decoder.GetSampleRate(), choice);
}

void CVistrelView::SeekToRunStart()
{
    if (m_bRange)
        m_nPos = m_nRangeStart;
    const std::uint64_t length = StreamLength();
    const std::uint64_t oneSecond = static_cast<std::uint64_t>(Decoder().GetBitsPerSecond()) / 8;
    // A stream shorter than one second of data counts as ending within that second (no wrap-around).
    const std::uint64_t limit = length > oneSecond ? length - oneSecond : 0;
    if (m_nPos > limit)
        m_nPos = 0;
    Decoder().Seek(static_cast<DWORD>(m_nPos & 0xffffffffu), static_cast<DWORD>(m_nPos >> 32), 300);
}

void CVistrelView::RunPasses()
{
    try {
        const OutputThreads threads(m_outputs, m_nThreads, m_nQueueBytes);
        RunEachPass();
    } catch (...) {
        // The writers' threads have ended; the run closes as a failed one.
        Report(kErrUnknownException);
    }
    m_doc.SetModifiedFlag(FALSE);
    if (AnyOutput())
        m_host.Beep();
    CloseWriters();
    const bool failed = m_nRunError != 0;
    if (failed)
        RemoveRunFiles();
    m_doc.m_nAviAudio = 0;
    Decoder().SetAudioOutput(0, nullptr);
    if (m_nBatchNo == 0 && !failed) {
        const QString format =
            LangText("以下のファイルに保存しました。\n%1", "It preserved it in the following files. \n%1");
        if (m_doc.m_bOutAVI)
            m_host.MessageBox(L"Vistrel",
                              format.arg(QString::fromStdWString(m_doc.m_strAviPath)).toStdWString());
        if (m_doc.m_bOutWMV)
            m_host.MessageBox(L"Vistrel",
                              format.arg(QString::fromStdWString(m_doc.m_strWmvPath)).toStdWString());
        if (m_doc.m_bOutMP4)
            m_host.MessageBox(L"Vistrel",
                              format.arg(QString::fromStdWString(m_doc.m_strMp4Path)).toStdWString());
    }
    m_doc.m_nState = kStateStopped;
    m_host.Invalidate();
    LayoutSlider();
}

void CVistrelView::RunEachPass()
{
    const int passes = InFirstOfTwoPasses() ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        SeekToRunStart();
        int e = RunDecode();
        if (e == 0) {
            if (m_doc.m_nState == kStateStopped)
                break;
            e = Wmv().EndPass();
            if (e == 0)
                e = Mp4().EndPass();
            if (e == 0)
                continue;
        }
        Report(e);
        break;
    }
}

void CVistrelView::RemoveRunFiles()
{
    for (const std::wstring& path : m_runFiles)
        std::remove(ToNarrow(path).c_str());
    m_runFiles.clear();
}

int CVistrelView::SettleOutputs()
{
    return m_outputs.Settle(m_imagesWritten);
}

void CVistrelView::PostImageFiles(int count, const std::shared_ptr<const BYTE>& picture)
{
    struct ImageFile {
        ImageSequenceType type;
        std::wstring name;
    };
    const struct {
        BOOL on;
        ImageSequenceType type;
    } images[] = {{m_doc.m_bOutBMP, ImageSequenceType::Bmp},
                  {m_doc.m_bOutJPG, ImageSequenceType::Jpeg},
                  {m_doc.m_bOutTIF, ImageSequenceType::Tiff},
                  {m_doc.m_bOutPNG, ImageSequenceType::Png}};
    const std::wstring base = ImageSequenceBase(m_doc.m_info.m_strHozon, m_doc.m_strSource);
    std::vector<ImageFile> files;
    for (const auto& image : images)
        if (image.on)
            files.push_back({image.type, ImageSequenceFileName(base, image.type, count)});
    if (files.empty())
        return;
    OutputPipeline& outputs = m_outputs;
    m_outputs.Images().Post(OutputPipeline::Key(count, OutputPipeline::kImages),
                            [&outputs, picture, format = OutputFormat(), quality = m_doc.m_info.m_nQuality,
                             files = std::move(files), count]() mutable {
                                CResImgFile writer;
                                for (const ImageFile& file : files) {
                                    if (!writer.Write(picture.get(), format, file.name.c_str(), quality))
                                        return kErrOutput;
                                    outputs.RecordImage(count, file.type, file.name);
                                }
                                return 0;
                            });
}

void CVistrelView::PostAviFrame(int count, const std::shared_ptr<const BYTE>& picture)
{
    const std::uint64_t key = OutputPipeline::Key(count, OutputPipeline::kAviFrame);
    if (!Avi().CompressesFramesAlone()) {
        m_outputs.Avi().Post(key, [this, picture] { return Avi().WriteFrame(picture.get()); });
        return;
    }
    // Such frames are compressed on the image workers and written in order by the AVI writer. Only
    // the compression holds the promise: when the gate skips it or a Stop drops it, the write sees a
    // broken promise instead of waiting for ever.
    auto frame = std::make_shared<CompressedFrame>();
    auto compressed = std::make_shared<std::promise<int>>();
    std::shared_future<int> done = compressed->get_future().share();
    m_outputs.Images().Post(key, [this, picture, frame, compressed] {
        const int e = Avi().CompressFrame(picture.get(), *frame);
        compressed->set_value(e);
        return e;
    });
    m_outputs.Avi().Post(key, [this, frame, done] {
        // A failed compression has recorded its error under this key already; one skipped or dropped
        // leaves nothing to write.
        int compressed;
        try {
            compressed = done.get();
        } catch (const std::future_error&) {
            return 0;
        }
        return compressed != 0 ? 0 : Avi().WriteCompressed(*frame);
    });
}

// The decoder's own 4:2:0 planes when they are the output picture unchanged: no resize or clip, no
// deinterlace filter of the chain, the luminance untouched. Encoders that take them skip the round trip
// through RGB, which costs time and blurs the colours.
bool CVistrelView::UnchangedPlanes(PictrixPlanes& planes)
{
    PictrixSubtitleImage burned{};
    return m_bNoResize && deinterlace::ChainMode(m_nDeinterlace) == 0 && Filter().GetGamma() == 0 &&
           Filter().GetOffset() == 0 && !SubtitleToBurn(burned) && Decoder().GetFramePlanes(planes) &&
           planes.width == m_bihOut.biWidth && planes.height == std::abs(m_bihOut.biHeight);
}

void CVistrelView::PostPlanes(int count, const PictrixPlanes& planes, bool mp4, bool wmv)
{
    const auto bytes = [&planes](int i) {
        const int rows = i == 0 ? planes.height : planes.height / 2;
        return static_cast<std::size_t>(planes.pitch[i]) * rows;
    };
    const std::vector<std::shared_ptr<const BYTE>> kept =
        m_outputs.Keep({{planes.data[0], bytes(0)}, {planes.data[1], bytes(1)}, {planes.data[2], bytes(2)}});
    const std::array<int, 3> pitches{planes.pitch[0], planes.pitch[1], planes.pitch[2]};
    if (mp4)
        m_outputs.Mp4().Post(OutputPipeline::Key(count, OutputPipeline::kMp4Frame), [this, kept, pitches] {
            const BYTE* const data[3] = {kept[0].get(), kept[1].get(), kept[2].get()};
            return Mp4().WriteFramePlanes(data, pitches.data());
        });
    if (wmv)
        m_outputs.Wmv().Post(OutputPipeline::Key(count, OutputPipeline::kWmvFrame), [this, kept, pitches] {
            const BYTE* const data[3] = {kept[0].get(), kept[1].get(), kept[2].get()};
            return Wmv().WriteFramePlanes(data, pitches.data());
        });
}

int CVistrelView::WriteFrameOutputs(int count)
{
    const bool firstOfTwo = InFirstOfTwoPasses();
    const bool images = IsImageSequencePicture(count, m_doc.m_info.m_nPerFile) && !firstOfTwo;
    const bool avi = m_doc.m_bOutAVI && !firstOfTwo;
    if (!images && !avi && !m_doc.m_bOutWMV && !m_doc.m_bOutMP4)
        return 0;
    const bool wmvTakesPlanes = m_doc.m_bOutWMV && Wmv().TakesPlanes();
    PictrixPlanes planes{};
    const bool unchanged = (m_doc.m_bOutMP4 || wmvTakesPlanes) && UnchangedPlanes(planes);
    const bool mp4Planes = m_doc.m_bOutMP4 && unchanged;
    const bool wmvPlanes = wmvTakesPlanes && unchanged;
    const bool rgb = images || avi || (m_doc.m_bOutWMV && !wmvPlanes) || (m_doc.m_bOutMP4 && !mp4Planes);
    const BYTE* bits = nullptr;
    BITMAPINFOHEADER h{};
    if (rgb) {
        bits = CurrentBits();
        // A failed filter step has been reported: the picture is shown, but goes into no file.
        if (m_bFilterFailed)
            return 0;
        if (!bits)
            return kErrNoMemory;
        h = Decoder().GetFrameHeader();
        if (!m_bNoResize && AnyOutput()) {
            Filter().SetClipRect(m_rcClip);
            // Image outputs follow a picture that changes size; the buffer grows with them.
            m_bufOut.GetBuffer(Rgb24Stride(m_bihOut.biWidth) * m_bihOut.biHeight);
            bits = Filter().ApplyResize(bits, m_bufOut.m_pBuff, static_cast<std::size_t>(m_bufOut.GetBytes()),
                                        &h, &m_bihOut);
            if (!bits)
                return kErrNoMemory;
            h = m_bihOut;
        }
    }
    if (m_doc.m_bOutMP4)
        PostSubtitleCopies(count);
    if (mp4Planes || wmvPlanes)
        PostPlanes(count, planes, mp4Planes, wmvPlanes);
    if (!rgb)
        return 0;
    const std::shared_ptr<const BYTE> picture =
        m_outputs.Keep(bits, static_cast<std::size_t>(Rgb24Stride(h.biWidth)) * std::abs(h.biHeight));
    if (images)
        PostImageFiles(count, picture);
    if (avi)
        PostAviFrame(count, picture);
    if (m_doc.m_bOutWMV && !wmvPlanes)
        m_outputs.Wmv().Post(OutputPipeline::Key(count, OutputPipeline::kWmvFrame),
                             [this, picture] { return Wmv().WriteFrame(picture.get()); });
    if (m_doc.m_bOutMP4 && !mp4Planes)
        m_outputs.Mp4().Post(OutputPipeline::Key(count, OutputPipeline::kMp4Frame),
                             [this, picture] { return Mp4().WriteFrame(picture.get()); });
    return 0;
}
