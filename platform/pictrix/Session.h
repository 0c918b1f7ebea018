// The decoder's single state: the listed files, the open stream, the run in progress and the
// status record. Every contract operation is one member; the C functions forward to them.
#pragma once

#include "AudioPath.h"
#include "AudioSync.h"
#include "Demuxer.h"
#include "FileClocks.h"
#include "IFrameIndex.h"
#include "JoinedStream.h"
#include "SequenceHeader.h"
#include "SubtitlePath.h"
#include "VideoPath.h"
#include "pictrix.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Session
{
  public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    int Initialize(int flags);
    int SetCallback(PictrixCallback callback);
    int DecodeNext();
    int IsAudioOnly() const;
    PictrixStatus* GetStatus() { return &m_status; }
    int EndStep();
    unsigned GetTimeSeconds() const;
    int Seek(std::uint64_t pos);
    int AddFile(const char* path);
    int OpenList();
    int ClearFiles();
    unsigned char* GetFrameBits() { return m_havePicture ? m_video.Bits() : nullptr; }
    int GetFramePlanes(PictrixPlanes* planes) const
    {
        return m_havePicture && m_video.Planes(planes) ? 0 : 1;
    }
    int SetDeinterlace(int mode) { return m_video.SetDeinterlace(mode) ? 0 : 1; }
    int GetFileCount() const { return static_cast<int>(m_files.size()); }
    const char* GetFileName(int index) const;
    int Prepare();
    int GetOpenError() const { return m_openError; }
    double GetFrameRate() const;
    int SetAudioOutput(int mode, const char* path);
    const char* GetAudioFileName() const { return m_audioFileName.c_str(); }
    int SetAudioTrack(int track);
    int GetAudioTrack() const { return m_track; }
    int GetBitRate() const;
    int GetAspectText(char* buffer) const;
    int GetTrackText(int track, char* buffer) const;
    int EndRun(int stoppedByUser);
    int SetAudioMode(int mode);
    int GetPCM(unsigned char** data);
    int GetSampleRate() const;
    int GetSilenceCount() const { return m_silence; }
    PictrixBitmapHeader GetFrameHeader() const;
    int SetProgramme(int number)
    {
        m_programme = number;
        return 0;
    }
    int GetProgrammeCount() const { return m_demux.IsOpen() ? m_demux.ProgrammeCount() : 0; }
    int GetProgramme() const { return m_demux.Programme(); }
    int GetProgrammeNumber(int index) const { return m_demux.ProgrammeNumber(index); }
    int GetDamagedCount() const { return static_cast<int>(m_damaged.size()); }
    int GetSubtitleCount() const { return static_cast<int>(m_demux.Subtitles().size()); }
    int GetSubtitleText(int index, char* buffer) const;
    int SetSubtitle(int index);
    int GetSubtitle() const { return m_subtitle; }
    const char* GetSubtitleHeader() const { return m_subtitlePath.Header().c_str(); }
    int GetSubtitleImage(PictrixSubtitleImage* image) const;
    int GetSubtitlePacketCount() const { return static_cast<int>(m_subtitleOut.size()); }
    int GetSubtitlePacket(int index, PictrixSubtitlePacket* packet) const;

  private:
    // The picture shown last and the I-frame it belongs to in display order.
    struct Current {
        bool valid = false;
        std::int64_t pos = -1;
        std::int64_t pts = AV_NOPTS_VALUE;
        bool intra = false;
        std::int64_t gopIntra = -1;
    };

    void CloseStream();
    AVRational FrameRateQ() const;
    void Raise(int event);
    bool PcmWanted() const;
    bool RawWanted() const;
    void OpenAudioPath();
    void BeginRun();
    void Reposition(std::uint64_t pos);
    void TakeIFrameRequest();
    std::int64_t FindIFrame(int direction);
    bool Step();
    void FinishData();
    void JoinClocks(AVPacket* pkt);
    bool SkipDamaged(const AVPacket* pkt);
    bool FileSpan(std::uint64_t fileBase, PictureSpan& span);
    void DrainVideo();
    bool PictureSizeChanges(const AVPacket* pkt);
    void HandleVideoPacket(AVPacket* pkt);
    void HandleAudioPacket(AVPacket* pkt);
    void OpenSubtitlePath();
    void FollowReadTime(const AVPacket* pkt);
    void HandleSubtitlePacket(AVPacket* pkt);
    void TakeSubtitle(const DecodedPicture& picture);
    void ReadOnlyTrack();
    void ReadEveryStream();
    void FollowTrack(const AVPacket* pkt);
    void ReceivePictures();
    void QueueDecoded();
    bool HoldPicture(const DecodedPicture& picture) const;
    void DeliverPictures();
    void ClearPictureQueue();
    void DeliverPicture(const DecodedPicture& picture);
    std::int64_t ReportedPosition(std::int64_t pos, bool bidir);
    void SetPosition(std::int64_t pos);
    void DeliverAudio(std::int64_t limit);
    std::int64_t PictureEndFrame() const;
    void CloseRawFile();
    void WriteRaw(const AVPacket* pkt);
    void WriteRawAhead(std::int64_t start);
    void DropRawAhead();
    void RawWriteFailed();
    void FlushRawFile();

    PictrixStatus m_status{};
    PictrixCallback m_callback = nullptr;
    std::vector<std::string> m_files;
    JoinedStream m_stream;
    Demuxer m_demux;
    VideoPath m_video;
    AudioPath m_audio;
    AudioSync m_sync;
    IFrameIndex m_index;
    FileClocks m_clocks{[this](std::uint64_t base, PictureSpan& span) { return FileSpan(base, span); }};
    std::map<std::uint64_t, std::optional<PictureSpan>> m_spans; // read once per file, by its base
    int m_openError = PICTRIX_ERR_NO_FILES;
    int m_programme = 0;
    std::set<std::pair<int, std::int64_t>> m_damaged; // stream and position of each damaged packet

    // Audio settings.
    int m_track = 0;
    int m_audioMode = PICTRIX_MODE_PCM;
    int m_audioOutput = PICTRIX_AUDIO_NONE;
    std::string m_audioFileName;
    std::FILE* m_rawFile = nullptr;
    std::vector<char> m_rawBuffer;     // m_rawFile's, kept until it is closed
    bool m_rawFailed = false;          // the extracted file could not be written completely
    std::vector<AVPacket*> m_rawAhead; // owned: sound stored ahead of the start I-frame
    int m_audioStreamIndex = -1;       // stream the audio path is open for

    // Subtitles: the chosen stream, its decoder, the time read up to (video time base) and what the
    // latest picture shows and brings.
    int m_subtitle = PICTRIX_SUBTITLE_NONE;
    int m_subtitleStreamIndex = -1;
    SubtitlePath m_subtitlePath;
    std::int64_t m_readTime = AV_NOPTS_VALUE;
    std::shared_ptr<const SubtitleImage> m_subtitleShown;
    std::vector<SubtitlePacket> m_subtitleOut;

    // Reading state.
    AVPacket* m_pkt = nullptr;
    bool m_pktPending = false;
    bool m_eof = false;
    bool m_waitKey = true;           // skip until the start I-frame
    bool m_drainVideo = false;       // a file with a clock of its own begins: its pictures follow all
                                     // of the previous file's
    SequenceSize m_sequenceSize;     // of the last sequence header sent to the decoder
    std::uint64_t m_startPos = 0;    // its position is at or after this
    bool m_fromStart = true;         // the run starts at the beginning of the stream
    std::int64_t m_lastKey = -1;     // key packet read last without a jump
    int m_onlyStream = -1;           // the one stream read, once an audio-only run has its start
    std::deque<std::int64_t> m_sent; // positions of video packets whose pictures are still due
    struct QueuedPicture {
        AVFrame* frame; // owned
        DecodedPicture info;
    };
    std::deque<QueuedPicture> m_queue;            // decoded pictures waiting for their audio
    std::int64_t m_audioReadEnd = AV_NOPTS_VALUE; // end of the audio read so far, video time base

    // Run state.
    bool m_runActive = false;
    bool m_silent = false; // Prepare: no events, no audio
    bool m_formatSent = false;
    bool m_positionAnnounced = false;
    std::int64_t m_lastReported = -1;
    std::int64_t m_frameDuration = 0; // video time base
    Current m_cur;
    bool m_havePicture = false;
    std::int64_t m_timePts = AV_NOPTS_VALUE; // video time base; the time shown by GetTimeSeconds

    // Event data.
    std::vector<std::int16_t> m_pcm;
    int m_silence = 0;
};
