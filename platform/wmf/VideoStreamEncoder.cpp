#include "VideoStreamEncoder.h"

#include "PixelShape.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wmf
{
namespace
{

constexpr LONG kMaxInputSide = 8192;
constexpr LONG kDefaultBufferWindowMs = 5000;
constexpr std::int64_t kDefaultKeyFrameSpacing = 80000000; // 8 s
constexpr std::int64_t kUnitsPerSecond = 10000000;

struct SourceLayout {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    bool bottomUp = false;   // DIB rows stored last row first
    bool swapChroma = false; // planes in Y, V, U order
    int lumaStride = 0;
    int chromaStride = 0; // planar formats only
    int chromaHeight = 0;
    DWORD size = 0; // bytes of one frame
};

static_assert(kDibTailPadding == AV_INPUT_BUFFER_PADDING_SIZE);

bool DescribeSource(const BITMAPINFOHEADER& bih, SourceLayout& out)
{
    const LONG width = bih.biWidth;
    const LONG height = std::abs(bih.biHeight);
    if (width <= 0 || height <= 0 || width > kMaxInputSide || height > kMaxInputSide)
        return false;
    out = SourceLayout{};
    const DWORD code = bih.biCompression;
    if (code == BI_RGB) {
        out.bottomUp = bih.biHeight > 0;
        switch (bih.biBitCount) {
        case 24:
            out.format = AV_PIX_FMT_BGR24;
            break;
        case 32:
            out.format = AV_PIX_FMT_BGR0;
            break;
        case 16:
            out.format = AV_PIX_FMT_RGB555LE;
            break;
        default:
            return false;
        }
        out.lumaStride = DibView::Of(bih, nullptr).stride;
    } else if (code == MakeFourCC('Y', 'U', 'Y', '2') || code == MakeFourCC('U', 'Y', 'V', 'Y') ||
               code == MakeFourCC('Y', 'V', 'Y', 'U')) {
        out.format = code == MakeFourCC('U', 'Y', 'V', 'Y')   ? AV_PIX_FMT_UYVY422
                     : code == MakeFourCC('Y', 'V', 'Y', 'U') ? AV_PIX_FMT_YVYU422
                                                              : AV_PIX_FMT_YUYV422;
        out.lumaStride = width * 2;
    } else if (code == MakeFourCC('I', '4', '2', '0') || code == MakeFourCC('I', 'Y', 'U', 'V') ||
               code == MakeFourCC('Y', 'V', '1', '2')) {
        out.format = AV_PIX_FMT_YUV420P;
        out.swapChroma = code == MakeFourCC('Y', 'V', '1', '2');
        out.lumaStride = width;
        out.chromaStride = (width + 1) / 2;
        out.chromaHeight = (height + 1) / 2;
    } else {
        return false;
    }
    out.size = static_cast<DWORD>(out.lumaStride) * static_cast<DWORD>(height) +
               2u * static_cast<DWORD>(out.chromaStride) * static_cast<DWORD>(out.chromaHeight);
    return true;
}

AVCodecID CodecId(WmCodec codec)
{
    switch (codec) {
    case WmCodec::Wmv1:
        return AV_CODEC_ID_WMV1;
    case WmCodec::MsMpeg4v3:
        return AV_CODEC_ID_MSMPEG4V3;
    case WmCodec::Wmv2:
    case WmCodec::Wmav2:
        break;
    }
    return AV_CODEC_ID_WMV2;
}

// Quality 100 is the finest quantiser the codecs allow, 0 the coarsest.
int QualityToQscale(DWORD quality)
{
    return 2 + static_cast<int>((100 - std::min<DWORD>(quality, 100)) * 29 / 100);
}

void SetRateControl(AVCodecContext* c, const WmStreamConfig& config)
{
    const std::int64_t window = config.bufferWindow > 0 ? config.bufferWindow : kDefaultBufferWindowMs;
    c->bit_rate = config.bitrate;
    // libavcodec's default tolerance is seconds of bits at these rates; one second keeps the
    // average near the profile's rate.
    c->bit_rate_tolerance = static_cast<int>(std::min<DWORD>(std::max<DWORD>(config.bitrate, 1), INT32_MAX));
    switch (config.rateMode) {
    case WmRateMode::Cbr:
        c->rc_max_rate = config.bitrate;
        c->rc_buffer_size =
            static_cast<int>(std::min<std::int64_t>(config.bitrate * window / 1000, INT32_MAX));
        break;
    case WmRateMode::PeakBitrateVbr:
        c->rc_max_rate = std::max(config.bitrateMax, config.bitrate);
        c->rc_buffer_size =
            static_cast<int>(std::min<std::int64_t>(c->rc_max_rate * window / 1000, INT32_MAX));
        break;
    case WmRateMode::QualityVbr:
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * QualityToQscale(config.vbrQuality);
        break;
    case WmRateMode::BitrateVbr:
        break;
    }
}

} // namespace

BOOL IsSupportedVideoInput(const GUID& subtype, const WMVIDEOINFOHEADER& info)
{
    SourceLayout layout;
    if (!DescribeSource(info.bmiHeader, layout) || info.AvgTimePerFrame <= 0)
        return FALSE;
    const DWORD code = info.bmiHeader.biCompression;
    if (code != BI_RGB)
        return subtype == SubtypeFromFourCC(code);
    switch (info.bmiHeader.biBitCount) {
    case 24:
        return subtype == WMMEDIASUBTYPE_RGB24;
    case 32:
        return subtype == WMMEDIASUBTYPE_RGB32;
    default:
        return subtype == WMMEDIASUBTYPE_RGB555;
    }
}

HRESULT VideoStreamEncoder::Open(const WmStreamConfig& config, const WMVIDEOINFOHEADER& input, Pass pass,
                                 const std::string* stats)
{
    SourceLayout layout;
    if (!DescribeSource(input.bmiHeader, layout) || input.AvgTimePerFrame <= 0)
        return E_INVALIDARG;
    m_input = input.bmiHeader;
    m_inputSize = layout.size;
    m_analysis = pass == Pass::Analysis;

    const AVCodec* codec = avcodec_find_encoder(CodecId(config.codec));
    m_codec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_codec)
        return NS_E_CODEC_FAILED;
    AVCodecContext* c = m_codec.get();
    c->width = config.width;
    c->height = config.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Frames of a known pixel shape keep their display shape at the profile's size.
    PixelShape aspect;
    if (GetPixelShape(m_input, aspect)) {
        const PixelShape out =
            MakePixelShape(static_cast<long long>(aspect.num) * m_input.biWidth * config.height,
                           static_cast<long long>(aspect.den) * std::abs(m_input.biHeight) * config.width);
        if (out.num)
            c->sample_aspect_ratio = {out.num, out.den};
    }
    int num = 0, den = 0;
    av_reduce(&num, &den, input.AvgTimePerFrame, kUnitsPerSecond, 65535);
    c->time_base = AVRational{num, den};
    c->framerate = AVRational{den, num};
    const std::int64_t spacing =
        config.maxKeyFrameSpacing > 0 ? config.maxKeyFrameSpacing : kDefaultKeyFrameSpacing;
    c->gop_size = static_cast<int>(std::clamp<std::int64_t>(spacing / input.AvgTimePerFrame, 1, 600));
    SetRateControl(c, config);
    if (pass == Pass::Analysis)
        c->flags |= AV_CODEC_FLAG_PASS1;
    if (pass == Pass::Final && stats && !stats->empty() && config.rateMode != WmRateMode::QualityVbr) {
        c->flags |= AV_CODEC_FLAG_PASS2;
        c->stats_in = const_cast<char*>(stats->c_str());
    }
    if (avcodec_open2(c, codec, nullptr) < 0)
        return NS_E_CODEC_FAILED;

    m_scaler.reset(sws_getContext(m_input.biWidth, std::abs(m_input.biHeight), layout.format, c->width,
                                  c->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    m_frame.reset(av_frame_alloc());
    if (!m_scaler || !m_frame)
        return E_OUTOFMEMORY;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = c->width;
    m_frame->height = c->height;
    if (av_frame_get_buffer(m_frame.get(), 0) < 0)
        return E_OUTOFMEMORY;
    m_lastPts = -1;
    m_stats.clear();
    return S_OK;
}

HRESULT VideoStreamEncoder::Encode(const BYTE* data, DWORD length, QWORD time, const PacketSink& sink)
{
    SourceLayout layout;
    if (!m_codec || !data || !DescribeSource(m_input, layout) || length < layout.size)
        return E_INVALIDARG;
    const int height = std::abs(m_input.biHeight);
    // libswscale reads past a row's end, and past the last one: it reads a copy with room after it.
    m_padded.resize(layout.size + kDibTailPadding);
    std::memcpy(m_padded.data(), data, layout.size);
    data = m_padded.data();
    const uint8_t* planes[4] = {data, nullptr, nullptr, nullptr};
    int strides[4] = {layout.lumaStride, 0, 0, 0};
    if (layout.bottomUp) {
        planes[0] = data + static_cast<std::size_t>(layout.lumaStride) * (height - 1);
        strides[0] = -layout.lumaStride;
    }
    if (layout.chromaStride) {
        const uint8_t* first = data + static_cast<std::size_t>(layout.lumaStride) * height;
        const uint8_t* second = first + static_cast<std::size_t>(layout.chromaStride) * layout.chromaHeight;
        planes[1] = layout.swapChroma ? second : first;
        planes[2] = layout.swapChroma ? first : second;
        strides[1] = strides[2] = layout.chromaStride;
    }
    if (av_frame_make_writable(m_frame.get()) < 0)
        return E_OUTOFMEMORY;
    sws_scale(m_scaler.get(), planes, strides, 0, height, m_frame->data, m_frame->linesize);

    const AVRational units{1, static_cast<int>(kUnitsPerSecond)};
    std::int64_t pts =
        av_rescale_q_rnd(static_cast<std::int64_t>(time), units, m_codec->time_base, AV_ROUND_NEAR_INF);
    if (pts <= m_lastPts)
        pts = m_lastPts + 1;
    m_lastPts = pts;
    m_frame->pts = pts;
    return EncodeAndDrain(m_codec.get(), m_frame.get(), sink, [this] {
        if (m_analysis && m_codec->stats_out)
            m_stats += m_codec->stats_out;
    });
}

HRESULT VideoStreamEncoder::Flush(const PacketSink& sink)
{
    if (!m_codec)
        return E_UNEXPECTED;
    return EncodeAndDrain(m_codec.get(), nullptr, sink, [this] {
        if (m_analysis && m_codec->stats_out)
            m_stats += m_codec->stats_out;
    });
}

} // namespace wmf
