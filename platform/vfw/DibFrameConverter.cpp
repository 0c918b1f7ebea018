#include "DibFrameConverter.h"

#include "JpegYuvFromDib.h"

extern "C" {
#include <libavcodec/defs.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <cstring>

namespace
{

static_assert(kDibTailPadding == AV_INPUT_BUFFER_PADDING_SIZE);

// The JPEG samplings, which JpegYuvFromDib converts; libswscale converts the others.
bool JpegSampling(AVPixelFormat pixels, ChromaSampling* sampling)
{
    switch (pixels) {
    case AV_PIX_FMT_YUVJ420P:
        *sampling = ChromaSampling::k420;
        return true;
    case AV_PIX_FMT_YUVJ422P:
        *sampling = ChromaSampling::k422;
        return true;
    case AV_PIX_FMT_YUVJ444P:
        *sampling = ChromaSampling::k444;
        return true;
    default:
        return false;
    }
}

} // namespace

DibFrameConverter::~DibFrameConverter()
{
    End();
}

bool DibFrameConverter::Begin(const BITMAPINFOHEADER& in, AVPixelFormat pixels, int codedWidth,
                              int codedHeight)
{
    End();
    m_in = in;
    m_jpeg = JpegSampling(pixels, &m_sampling);
    if (!m_jpeg) {
        const AVPixelFormat source = in.biBitCount == 32 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_BGR24;
        m_sws = sws_getContext(in.biWidth, in.biHeight, source, in.biWidth, in.biHeight, pixels, SWS_BICUBIC,
                               nullptr, nullptr, nullptr);
    }
    m_frame = av_frame_alloc();
    if ((!m_jpeg && (!m_sws || !m_topDown.Resize(in.biWidth * (in.biBitCount / 8), in.biHeight))) ||
        !m_frame) {
        End();
        return false;
    }
    m_frame->format = pixels;
    m_frame->width = codedWidth;
    m_frame->height = codedHeight;
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        End();
        return false;
    }
    return true;
}

AVFrame* DibFrameConverter::Convert(const void* bits)
{
    if (!m_frame || !bits || av_frame_make_writable(m_frame) < 0)
        return nullptr;
    const DibView dib = DibView::Of(m_in, bits);
    if (m_jpeg) {
        // The JPEG converter reads exactly the picture's bytes, whatever the row order.
        const JpegYuvPlanes planes{{m_frame->data[0], m_frame->data[1], m_frame->data[2]},
                                   {m_frame->linesize[0], m_frame->linesize[1], m_frame->linesize[2]}};
        JpegYuvFromDib(dib.Row(0), dib.bottomUp ? -dib.stride : dib.stride, dib.bytesPerPixel, dib.width,
                       dib.height, m_sampling, planes);
    } else {
        // libswscale reads past a row's end: it takes a padded top-down copy.
        m_topDown.CopyFrom(dib);
        const uint8_t* src[1] = {m_topDown.Data()};
        const int srcStride[1] = {m_topDown.Pitch()};
        sws_scale(m_sws, src, srcStride, 0, m_in.biHeight, m_frame->data, m_frame->linesize);
    }
    PadLuma();
    return m_frame;
}

void DibFrameConverter::PadLuma()
{
    // The converter fills the chroma of an odd side up to the coded size already (it rounds the
    // chroma size up); only the luma plane has a column or a row left to fill.
    uint8_t* luma = m_frame->data[0];
    const int pitch = m_frame->linesize[0];
    const int width = m_in.biWidth;
    const int height = m_in.biHeight;
    if (m_frame->width > width)
        for (int y = 0; y < height; ++y)
            luma[static_cast<std::ptrdiff_t>(y) * pitch + width] =
                luma[static_cast<std::ptrdiff_t>(y) * pitch + width - 1];
    if (m_frame->height > height)
        std::memcpy(luma + static_cast<std::ptrdiff_t>(height) * pitch,
                    luma + static_cast<std::ptrdiff_t>(height - 1) * pitch,
                    static_cast<std::size_t>(m_frame->width));
}

void DibFrameConverter::End()
{
    sws_freeContext(m_sws);
    m_sws = nullptr;
    av_frame_free(&m_frame);
}
