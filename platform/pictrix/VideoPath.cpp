#include "VideoPath.h"

#include "Dib.h"
#include "DibView.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <type_traits>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace
{

static_assert(kDibTailPadding == AV_INPUT_BUFFER_PADDING_SIZE);

// The decoder stores the stream's codes in these enum fields as they come, also codes the enum does
// not list: the field is read as its integer, never loaded as an enum value it may not hold.
template <typename Enum> std::underlying_type_t<Enum> FieldCode(const Enum& field)
{
    std::underlying_type_t<Enum> code;
    std::memcpy(&code, &field, sizeof code);
    return code;
}

// The source's matrix and range; unspecified MPEG-2 video, and any matrix but BT.709, is BT.601
// limited range.
int ColorspaceKey(const AVFrame* frame)
{
    const int space = FieldCode(frame->colorspace) == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    const int srcFull = FieldCode(frame->color_range) == AVCOL_RANGE_JPEG ? 1 : 0;
    return space * 2 + srcFull;
}

} // namespace

VideoPath::~VideoPath()
{
    Close();
}

bool VideoPath::Open(const AVStream* stream)
{
    Close();
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return false;
    m_ctx = avcodec_alloc_context3(codec);
    if (!m_ctx || avcodec_parameters_to_context(m_ctx, stream->codecpar) < 0) {
        Close();
        return false;
    }
    m_ctx->pkt_timebase = stream->time_base;
    // One decoding thread per core: libavcodec's own choice adds one more, and on two cores the
    // third thread costs more in switching than it gives.
    m_ctx->thread_count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (avcodec_open2(m_ctx, codec, nullptr) < 0) {
        Close();
        return false;
    }
    return true;
}

void VideoPath::Close()
{
    m_deinterlacer.Reset();
    av_frame_free(&m_decoded);
    avcodec_free_context(&m_ctx);
    sws_freeContext(m_sws);
    m_sws = nullptr;
    m_swsConfigured = nullptr;
    ClearPicture();
}

void VideoPath::ClearPicture()
{
    av_frame_free(&m_latest);
    m_converted = false;
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_header = PictrixBitmapHeader{};
}

bool VideoPath::Take(AVFrame* frame)
{
    if (frame->width <= 0 || frame->height <= 0 || !frame->data[0])
        return false;
    if (!m_latest && !(m_latest = av_frame_alloc()))
        return false;
    av_frame_unref(m_latest);
    av_frame_move_ref(m_latest, frame);
    m_converted = false;
    const int stride = Rgb24Stride(m_latest->width);
    m_header = PictrixBitmapHeader{};
    m_header.biSize = 40;
    m_header.biWidth = m_latest->width;
    m_header.biHeight = m_latest->height;
    m_header.biPlanes = 1;
    m_header.biBitCount = 24;
    m_header.biSizeImage = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(m_latest->height);
    return true;
}

unsigned char* VideoPath::Bits()
{
    if (!m_latest)
        return nullptr;
    if (!m_converted) {
        if (!Convert(m_latest))
            return nullptr;
        m_converted = true;
    }
    return m_bits.data();
}

void VideoPath::Flush()
{
    if (m_ctx)
        avcodec_flush_buffers(m_ctx);
    m_deinterlacer.Reset();
}

bool VideoPath::SetDeinterlace(int mode)
{
    if (mode != PICTRIX_DEINT_NONE && mode != PICTRIX_DEINT_INTERLACED && mode != PICTRIX_DEINT_FIELDS)
        return false;
    if (mode != m_deinterlace)
        m_deinterlacer.Reset();
    m_deinterlacer.SetFields(mode == PICTRIX_DEINT_FIELDS);
    m_deinterlace = mode;
    return true;
}

bool VideoPath::ReceiveDeinterlaced(AVFrame* frame)
{
    if (!m_decoded && !(m_decoded = av_frame_alloc()))
        return false;
    for (;;) {
        if (m_deinterlacer.Pull(frame))
            return true;
        if (m_deinterlacer.Ended())
            return false;
        const int ret = avcodec_receive_frame(m_ctx, m_decoded);
        if (ret == AVERROR_EOF) {
            m_deinterlacer.PushEnd();
            continue;
        }
        if (ret < 0)
            return false;
        m_decoded->pts = m_decoded->best_effort_timestamp;
        const bool pushed = m_deinterlacer.Push(m_decoded, m_ctx->pkt_timebase);
        av_frame_unref(m_decoded);
        if (!pushed)
            return false;
    }
}

bool VideoPath::Send(const AVPacket* pkt)
{
    if (!m_ctx)
        return false;
    const int ret = avcodec_send_packet(m_ctx, pkt);
    return ret >= 0 || ret == AVERROR(EAGAIN) || ret == AVERROR_EOF || ret == AVERROR_INVALIDDATA;
}

bool VideoPath::Receive(AVFrame* frame, DecodedPicture& picture)
{
    if (!m_ctx)
        return false;
    if (m_deinterlace != PICTRIX_DEINT_NONE ? !ReceiveDeinterlaced(frame)
                                            : avcodec_receive_frame(m_ctx, frame) < 0)
        return false;
    picture.pts = frame->best_effort_timestamp;
    picture.pos = frame->pkt_pos;
    picture.intra = frame->pict_type == AV_PICTURE_TYPE_I;
    picture.bidir = frame->pict_type == AV_PICTURE_TYPE_B;
    return true;
}

bool VideoPath::Planes(PictrixPlanes* planes) const
{
    if (!planes || !m_latest || m_latest->format != AV_PIX_FMT_YUV420P ||
        ColorspaceKey(m_latest) != SWS_CS_ITU601 * 2)
        return false;
    if ((m_latest->width & 1) || (m_latest->height & 1))
        return false;
    for (int i = 0; i < 3; ++i) {
        planes->data[i] = m_latest->data[i];
        planes->pitch[i] = m_latest->linesize[i];
    }
    planes->width = m_latest->width;
    planes->height = m_latest->height;
    return true;
}

bool VideoPath::Convert(const AVFrame* frame)
{
    const int width = frame->width;
    const int height = frame->height;
    m_sws = sws_getCachedContext(m_sws, width, height, static_cast<AVPixelFormat>(frame->format), width,
                                 height, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_sws)
        return false;
    // Setting the details rebuilds the conversion tables: only when the context or the source changes.
    const int key = ColorspaceKey(frame);
    if (m_sws != m_swsConfigured || key != m_swsKey) {
        sws_setColorspaceDetails(m_sws, sws_getCoefficients(key / 2), key % 2,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m_swsConfigured = m_sws;
        m_swsKey = key;
    }
    // libswscale writes past a row's end: it fills a padded top-down picture, which then turns into
    // the DIB's bottom-up rows.
    if (!m_topDown.Resize(width * 3, height))
        return false;
    std::uint8_t* dst[4] = {m_topDown.Data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {m_topDown.Pitch(), 0, 0, 0};
    if (sws_scale(m_sws, frame->data, frame->linesize, 0, height, dst, dstStride) != height)
        return false;
    const std::size_t bytes = m_header.biSizeImage;
    if (m_bits.size() != bytes)
        m_bits.assign(bytes, 0);
    const BITMAPINFOHEADER dib = MakeDibHeader(width, height);
    m_topDown.CopyTo(DibView::Of(dib, m_bits.data()));
    return true;
}

std::int64_t VideoPath::HeaderBitRate() const
{
    if (!m_ctx)
        return 0;
    if (m_ctx->rc_max_rate > 0)
        return m_ctx->rc_max_rate;
    return m_ctx->bit_rate;
}

AVRational VideoPath::FrameRate() const
{
    if (!m_ctx || m_ctx->framerate.num <= 0 || m_ctx->framerate.den <= 0)
        return AVRational{0, 1};
    return m_ctx->framerate;
}
