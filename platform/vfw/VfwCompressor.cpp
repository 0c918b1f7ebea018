#include "VfwCompressor.h"

#include "PixelShape.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace
{

constexpr long kDefaultQuality = 7500;
constexpr int kNoKeyFrames = 1 << 20; // key rate 0: one key frame at the start

bool Is(const VfwCodecEntry& c, const char* encoder)
{
    return std::strcmp(c.encoder, encoder) == 0;
}

AVPixelFormat EncoderPixels(const VfwCompressor& c)
{
    if (Is(c.codec, "mjpeg")) {
        const AVPixelFormat sampling[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P};
        return sampling[c.choices[0]];
    }
    if (Is(c.codec, "ffv1"))
        return AV_PIX_FMT_BGR0;
    if (Is(c.codec, "huffyuv"))
        return AV_PIX_FMT_BGRA;
    return AV_PIX_FMT_YUV420P;
}

// x264 and Xvid code 4:2:0 pictures of even sides only; the other encoders take odd sides as they
// are. An odd side is padded by one column or row that repeats the last one, so every pixel of the
// picture is kept and the stream is one pixel wider or higher than the frames given.
bool PadsToEvenSize(const VfwCodecEntry& c)
{
    return Is(c, "libx264") || Is(c, "libxvid");
}

int CodedSide(const VfwCodecEntry& c, int side)
{
    return PadsToEvenSize(c) ? DibFrameConverter::EvenSide(side) : side;
}

// 0-10000 quality to a quantiser of 2 (best) to 31.
int QScale(long quality)
{
    return 2 + static_cast<int>((10000 - quality) * 29 / 10000);
}

} // namespace

VfwCompressor::VfwCompressor(const VfwCodecEntry& entry) : codec(entry)
{
    for (std::size_t i = 0; i < entry.fields.size() && i < kMaxFields; ++i)
        choices[i] = entry.fields[i].defaultChoice;
}

VfwCompressor::~VfwCompressor()
{
    End();
}

bool VfwCompressor::Accepts(const BITMAPINFOHEADER* in) const
{
    if (!in || in->biCompression != BI_RGB || (in->biBitCount != 24 && in->biBitCount != 32))
        return false;
    if (in->biWidth <= 0 || in->biHeight <= 0 || in->biWidth > 16384 || in->biHeight > 16384)
        return false;
    return true;
}

std::vector<BYTE> VfwCompressor::OutputFormat(const BITMAPINFOHEADER* in) const
{
    BITMAPINFOHEADER out{};
    out.biSize = sizeof(BITMAPINFOHEADER);
    out.biWidth = CodedSide(codec, in->biWidth);
    out.biHeight = CodedSide(codec, in->biHeight);
    out.biPlanes = 1;
    out.biBitCount = 24;
    out.biCompression = codec.handler;
    out.biSizeImage = static_cast<DWORD>(out.biWidth) * static_cast<DWORD>(out.biHeight) * 3;
    out.biXPelsPerMeter = in->biXPelsPerMeter;
    out.biYPelsPerMeter = in->biYPelsPerMeter;
    // An encoder that describes its stream in header bytes (Huffyuv's tables and depth) gives them
    // here, opened once with the same choices: without them no reader decodes the frames.
    std::vector<BYTE> extra;
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    AVCodecContext* probe = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    if (probe) {
        probe->width = out.biWidth;
        probe->height = out.biHeight;
        probe->pix_fmt = EncoderPixels(*this);
        probe->time_base = {1, 25};
        SetHeaderChoices(probe);
        if (avcodec_open2(probe, encoder, nullptr) >= 0) {
            if (probe->extradata && probe->extradata_size > 0)
                extra.assign(probe->extradata, probe->extradata + probe->extradata_size);
            if (probe->bits_per_coded_sample > 0 && !extra.empty())
                out.biBitCount = static_cast<WORD>(probe->bits_per_coded_sample);
        }
        avcodec_free_context(&probe);
    }
    std::vector<BYTE> format(sizeof out + extra.size());
    std::memcpy(format.data(), &out, sizeof out);
    std::copy(extra.begin(), extra.end(), format.begin() + sizeof out);
    return format;
}

void VfwCompressor::SetHeaderChoices(AVCodecContext* enc) const
{
    if (Is(codec, "ffv1")) {
        av_opt_set_int(enc->priv_data, "coder", choices[0], 0);
    } else if (Is(codec, "huffyuv")) {
        const char* pred[] = {"left", "plane", "median"};
        av_opt_set(enc->priv_data, "pred", pred[choices[0]], 0);
    }
}

bool VfwCompressor::Begin(const BITMAPINFOHEADER* in, long quality, long keyRate, long dataRate)
{
    End();
    if (!Accepts(in))
        return false;
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    if (!encoder)
        return false;
    m_enc = avcodec_alloc_context3(encoder);
    m_packet = av_packet_alloc();
    if (!m_enc || !m_packet) {
        End();
        return false;
    }
    const AVPixelFormat pixels = EncoderPixels(*this);
    m_enc->width = CodedSide(codec, in->biWidth);
    m_enc->height = CodedSide(codec, in->biHeight);
    m_enc->pix_fmt = pixels;
    m_enc->time_base = {static_cast<int>(scale ? scale : 1), static_cast<int>(rate ? rate : 25)};
    m_enc->gop_size = keyRate > 0 ? static_cast<int>(keyRate) : kNoKeyFrames;
    m_enc->max_b_frames = 0;
    m_enc->codec_tag = codec.handler;
    PixelShape aspect;
    if (GetPixelShape(*in, aspect))
        m_enc->sample_aspect_ratio = {aspect.num, aspect.den};
    // Slice threads only: every frame comes out of the encoder before the next goes in. Motion
    // JPEG stays on one thread, where it can use Huffman tables made for each picture.
    m_enc->thread_count = Is(codec, "mjpeg") ? 1 : 0;
    m_enc->thread_type = FF_THREAD_SLICE;
    if (quality < 0 || quality > 10000)
        quality = kDefaultQuality;
    // A codec that keeps a data rate always keeps the one given: as the average under "Data rate",
    // otherwise as the ceiling of the quality asked for.
    const long long bitRate = (codec.flags & VIDCF_CRUNCH) && dataRate > 0 ? dataRate * 8LL : 0;
    if (bitRate > 0 && choices[0] == 1) {
        m_enc->bit_rate = bitRate;
    } else if (Is(codec, "libx264")) {
        av_opt_set_double(m_enc->priv_data, "crf", 40.0 - quality * 28.0 / 10000.0, 0);
        m_enc->rc_max_rate = bitRate;
        m_enc->rc_buffer_size = static_cast<int>(std::min<long long>(bitRate, INT_MAX)); // one second
    } else if (bitRate > 0) {
        // The quality's own rate, capped: a second's buffer at the data rate bounds every stretch.
        m_enc->bit_rate = bitRate;
        m_enc->rc_max_rate = bitRate;
        m_enc->rc_buffer_size = static_cast<int>(std::min<long long>(bitRate, INT_MAX));
        m_enc->qmin = QScale(quality); // never finer than the quality
    } else if (codec.flags & VIDCF_QUALITY) {
        m_enc->flags |= AV_CODEC_FLAG_QSCALE;
        m_enc->global_quality = QScale(quality) * FF_QP2LAMBDA;
        m_enc->qmin = 1;
    }
    if (Is(codec, "libx264")) {
        const char* presets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium"};
        av_opt_set(m_enc->priv_data, "preset", presets[choices[1]], 0);
        av_opt_set(m_enc->priv_data, "tune", "zerolatency", 0);
        m_enc->keyint_min = m_enc->gop_size;
        av_opt_set(m_enc->priv_data, "x264-params", "scenecut=0:open-gop=0", 0);
    } else if (!Is(codec, "ffv1") && !Is(codec, "huffyuv")) {
        // Key frames exactly at the interval: no extra ones at scene changes.
        av_opt_set_int(m_enc->priv_data, "sc_threshold", 1000000000, 0);
    }
    SetHeaderChoices(m_enc);
    if (avcodec_open2(m_enc, encoder, nullptr) < 0) {
        End();
        return false;
    }
    if (!m_converter.Begin(*in, pixels, m_enc->width, m_enc->height)) {
        End();
        return false;
    }
    m_pts = 0;
    return true;
}

const BYTE* VfwCompressor::Compress(const void* bits, bool* key, long* size)
{
    *key = false;
    *size = 0;
    if (!m_enc || !bits)
        return nullptr;
    AVFrame* frame = m_converter.Convert(bits);
    if (!frame)
        return nullptr;
    frame->pts = m_pts++;
    // A fixed quantiser is read from each frame.
    frame->quality = m_enc->global_quality;
    if (avcodec_send_frame(m_enc, frame) < 0)
        return nullptr;
    m_out.clear();
    bool any = false;
    while (avcodec_receive_packet(m_enc, m_packet) >= 0) {
        m_out.insert(m_out.end(), m_packet->data, m_packet->data + m_packet->size);
        *key = *key || (m_packet->flags & AV_PKT_FLAG_KEY);
        any = true;
        av_packet_unref(m_packet);
    }
    if (!any)
        return nullptr;
    *size = static_cast<long>(m_out.size());
    return m_out.data();
}

void VfwCompressor::End()
{
    avcodec_free_context(&m_enc);
    m_converter.End();
    av_packet_free(&m_packet);
}
