// CEncMp4: the MP4 and Matroska writer. H.264 (libx264) or HEVC (libx265) video from the engine's
// 24-bit bottom-up pictures, AAC audio from 16-bit stereo PCM, muxed by libavformat.
//
// Contract:
// - int results: 0 success, else an error number (3101 encoder missing, 3102 file, 3103 encoder
//   set-up, 3104 video write, 3105 audio write, 3106 completion).
// - Two passes (Mp4Choice::TwoPasses): the first pass only feeds the video encoder, which keeps its
//   statistics in a folder of its own under the temporary folder; EndPass then opens the file for the
//   second pass. Audio given during the first pass is dropped: the second pass delivers it again.
// - EndPass after the last pass completes the file and reports a failure; Close completes a file
//   still open (a stopped run keeps a playable file), releases everything and removes the statistics.
//   Close is safe in any state, twice, or without Open; the destructor runs it.
// - Audio starts with the first picture: the caller fills gaps with silence, as for the AVI writer.
// - A Matroska file may carry a DVD subtitle track (SetSubtitleHeader before Open); MP4 cannot, so
//   there the header is ignored and WriteSubtitle writes nothing.
// - Each writer owns all of its state; one thread at a time.
#pragma once

#include "Mp4Choice.h"
#include "wintypes.h"

#include <cstdint>
#include <memory>
#include <string>

class CEncMp4
{
  public:
    CEncMp4();
    CEncMp4(const CEncMp4&) = delete;
    CEncMp4& operator=(const CEncMp4&) = delete;
    ~CEncMp4();

    // frameFormat: the pictures WriteFrame takes, with their pixel shape (PixelShape.h); rate: frames
    // per second x 10000; audioRate: the PCM's sample rate, 0 for a file without audio.
    int Open(const wchar_t* path, const BITMAPINFOHEADER* frameFormat, int rate, int audioRate,
             const Mp4Choice& choice);
    int WriteFrame(const BYTE* bits);
    // A picture already in the encoder's own form, 8-bit 4:2:0 BT.601 video range of the frame
    // format's size (even sides): Y, Cb, Cr planes with their row pitches, rows top-down.
    int WriteFramePlanes(const BYTE* const planes[3], const int pitches[3]);
    // 16-bit stereo PCM, interleaved.
    int WriteAudio(const BYTE* pcm, int bytes);
    // The DVD subtitle track's header ("size:" and "palette:" lines); empty: no subtitle track.
    void SetSubtitleHeader(const std::string& header) { m_subtitleHeader = header; }
    // One DVD subtitle packet as stored, shown from start microseconds after the start of the next
    // picture (earlier than the file's start: at its start) for duration microseconds (0: unknown).
    int WriteSubtitle(const BYTE* data, int bytes, std::int64_t start, std::int64_t duration);
    int EndPass();
    int Close();

    // The first of two passes is running.
    bool IsFirstPass() const { return m_firstPass; }
    bool HasAudio() const { return m_audioRate > 0; }
    int FramesWritten() const { return m_nFrames; }

  private:
    struct Codecs;

    int OpenOutput();
    int OpenVideoEncoder(int pass);
    int OpenAudioEncoder();
    int EncodeAudioFrame(int samples);
    int Finish();
    void RemoveStats();

    std::unique_ptr<Codecs> m_c;
    std::string m_path;
    BITMAPINFOHEADER m_frameFormat{};
    int m_rate = 0;
    int m_audioRate = 0;
    Mp4Choice m_choice;
    std::string m_subtitleHeader;
    bool m_firstPass = false;
    bool m_headerWritten = false;
    int m_nFrames = 0;
    std::int64_t m_audioSamples = 0;
    std::string m_statsFolder;
};
