#include "Deinterlacer.h"

#include <cstdio>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/mathematics.h>
}

Deinterlacer::~Deinterlacer()
{
    Reset();
}

void Deinterlacer::Reset()
{
    avfilter_graph_free(&m_graph);
    m_source = nullptr;
    m_sink = nullptr;
    m_ended = false;
}

void Deinterlacer::SetFields(bool fields)
{
    if (fields != m_fields)
        Reset();
    m_fields = fields;
}

// buffer -> bwdif (parity from the frame) -> buffersink.
bool Deinterlacer::Build(const AVFrame* frame, AVRational timeBase)
{
    Reset();
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return false;
    // One thread: the decoder's own threads already keep every core busy.
    m_graph->nb_threads = 1;
    char args[160];
    const AVRational aspect =
        frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio : AVRational{1, 1};
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                  frame->width, frame->height, frame->format, timeBase.num, timeBase.den, aspect.num,
                  aspect.den);
    AVFilterContext* bwdif = nullptr;
    if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                     m_graph) < 0 ||
        avfilter_graph_create_filter(&bwdif, avfilter_get_by_name("bwdif"), "deinterlace",
                                     m_fields ? "mode=send_field:deint=all"
                                              : "mode=send_frame:deint=interlaced",
                                     nullptr, m_graph) < 0 ||
        avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     m_graph) < 0 ||
        avfilter_link(m_source, 0, bwdif, 0) < 0 || avfilter_link(bwdif, 0, m_sink, 0) < 0 ||
        avfilter_graph_config(m_graph, nullptr) < 0) {
        Reset();
        return false;
    }
    m_timeBase = timeBase;
    m_width = frame->width;
    m_height = frame->height;
    m_format = frame->format;
    return true;
}

bool Deinterlacer::Push(const AVFrame* frame, AVRational timeBase)
{
    if (m_ended)
        return false;
    const bool sameShape = m_width == frame->width && m_height == frame->height && m_format == frame->format;
    if ((!m_graph || !sameShape) && !Build(frame, timeBase))
        return false;
    return av_buffersrc_write_frame(m_source, frame) >= 0;
}

void Deinterlacer::PushEnd()
{
    // A filter that refuses the end has nothing more to give.
    if (m_graph && !m_ended && av_buffersrc_add_frame(m_source, nullptr) < 0)
        Reset();
    m_ended = true;
}

bool Deinterlacer::Pull(AVFrame* frame)
{
    if (!m_graph)
        return false;
    av_frame_unref(frame);
    if (av_buffersink_get_frame(m_sink, frame) < 0)
        return false;
    // The filter counts in half the frame's time base; the caller counts in its own.
    const AVRational fields = av_buffersink_get_time_base(m_sink);
    if (frame->pts != AV_NOPTS_VALUE)
        frame->pts = av_rescale_q(frame->pts, fields, m_timeBase);
    frame->best_effort_timestamp = frame->pts;
    return true;
}
