// Deinterlacing of decoded frames by FFmpeg's bwdif filter: only the frames stored interlaced, one
// picture per frame, or every frame, one picture per field (send_field: twice the picture rate).
//
// Frames go in with Push as the decoder hands them out (display order) and come out of Pull one
// frame late: the filter looks at the next frame before it gives the current one. PushEnd lets the
// last one out. Pictures keep their frame's properties (packet position, picture type); their time
// stamps are in the time base given to Push, a second field half a frame after the first. Frames
// that need no deinterlacing come out as they went in. Not thread-safe: one owner thread.
#pragma once

#include <cstdint>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/frame.h>
#include <libavutil/rational.h>
}

class Deinterlacer
{
  public:
    Deinterlacer() = default;
    Deinterlacer(const Deinterlacer&) = delete;
    Deinterlacer& operator=(const Deinterlacer&) = delete;
    ~Deinterlacer();

    // fields: one picture per field of every frame; otherwise one picture per frame, the frames
    // stored interlaced deinterlaced. A change drops what the filter holds.
    void SetFields(bool fields);
    bool Fields() const { return m_fields; }
    // Drops the filter and what it holds; the next Push builds a new one (so does a frame of another
    // size or format).
    void Reset();
    // Takes a reference to frame; false when the filter cannot be built or refuses the frame.
    bool Push(const AVFrame* frame, AVRational timeBase);
    // Lets the pictures still held out; nothing can be pushed until Reset.
    void PushEnd();
    bool Ended() const { return m_ended; }
    // The next picture into frame (unreferenced first); false when none is ready.
    bool Pull(AVFrame* frame);

  private:
    bool Build(const AVFrame* frame, AVRational timeBase);

    bool m_fields = false;
    AVFilterGraph* m_graph = nullptr;
    AVFilterContext* m_source = nullptr;
    AVFilterContext* m_sink = nullptr;
    AVRational m_timeBase{0, 1};
    int m_width = 0; // what the filter was built for
    int m_height = 0;
    int m_format = -1;
    bool m_ended = false;
};
