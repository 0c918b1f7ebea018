// The joined stream opened as an MPEG program or transport stream: packets with their byte positions,
// the video stream and the audio tracks (audio streams in stream-id order). A transport stream may
// carry several programmes; only the chosen one's streams are read.
#pragma once

#include "JoinedStream.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

class Demuxer
{
  public:
    Demuxer() = default;
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;
    ~Demuxer();

    // Opens the stream and finds the streams of the programme numbered `programme` (the first with
    // video when none has that number); a PICTRIX_ERR_ value, 0 on success.
    int Open(const JoinedStream& stream, int programme);
    void Close();
    bool IsOpen() const { return m_fmt != nullptr; }

    // Next packet into pkt (unreferenced first); false at the end of the data. Video packets always
    // carry a position once one is known.
    bool Read(AVPacket* pkt);
    // A packet the container marks as damaged (a continuity error or a transport error in the
    // packets it was cut from).
    static bool IsDamaged(const AVPacket* pkt) { return (pkt->flags & AV_PKT_FLAG_CORRUPT) != 0; }
    // Continues reading at byte position pos, every used stream again.
    bool SeekBytes(std::uint64_t pos);
    // Reads only the stream at index until the next seek: the others are neither parsed nor copied.
    void ReadOnly(int index);
    // Reads the video, the audio tracks and the chosen subtitle stream again.
    void ReadUsedStreams();

    AVFormatContext* Format() const { return m_fmt; }
    AVStream* Video() const { return m_video; }
    int VideoIndex() const { return m_video ? m_video->index : -1; }
    // Audio tracks in stream-id order; at most eight.
    const std::vector<AVStream*>& Tracks() const { return m_tracks; }
    AVStream* Track(int track) const;
    int TrackIndex(int track) const;
    // DVD subtitle streams in stream-id order; at most 32. The chosen one (-1: none) is read.
    const std::vector<AVStream*>& Subtitles() const { return m_subtitles; }
    void ChooseSubtitle(int subtitle);
    AVStream* Subtitle() const;
    // Start time of the video in its time base (0 when unknown).
    std::int64_t VideoStart() const;

    // Programmes that carry MPEG video, in the order the stream lists them; a program stream has
    // one, numbered 0. Programme() is the number of the open one.
    int ProgrammeCount() const { return m_programmes.empty() ? 1 : static_cast<int>(m_programmes.size()); }
    int ProgrammeNumber(int index) const;
    int Programme() const { return ProgrammeNumber(m_programme); }

  private:
    static int ReadPacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence);
    void FindProgrammes();
    bool InProgramme(const AVStream* st) const;
    AVStream* FindVideo() const;
    void FindTracks();
    void FindSubtitles();

    const JoinedStream* m_stream = nullptr;
    std::uint64_t m_cursor = 0;
    std::int64_t m_lastVideoPos = -1;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_fmt = nullptr;
    AVStream* m_video = nullptr;
    std::vector<AVStream*> m_tracks;
    std::vector<AVStream*> m_subtitles;
    int m_subtitle = -1;
    std::vector<const AVProgram*> m_programmes;
    int m_programme = 0;
};
