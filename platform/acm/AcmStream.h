// One open conversion: PCM to PCM through libswresample, or PCM to a compressed tag through a
// libavcodec encoder (same rate and channels). Internal to the audio codec manager; callers use the
// acmStream* functions of AcmApi.h. Output the caller has not fetched yet waits in a queue.
#pragma once

#include "AcmApi.h"

#include <vector>

struct SwrContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

struct AcmStream {
    AcmStream() = default;
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;
    ~AcmStream();

    // Sets the stream up for src -> dst; a non-zero result means the pair cannot be converted.
    MMRESULT Open(const WAVEFORMATEX* src, const WAVEFORMATEX* dst);

    // Takes whole source blocks (or, when final, everything) into the converter.
    MMRESULT Feed(const BYTE* data, DWORD bytes, bool final, DWORD* used);

    // Moves up to capacity bytes of waiting output, in whole destination blocks, to out.
    DWORD Take(BYTE* out, DWORD capacity);

    DWORD SourceForDestination(DWORD destBytes) const;
    DWORD DestinationForSource(DWORD srcBytes) const;

  private:
    MMRESULT OpenEncoder();
    MMRESULT EncodeFrames(const BYTE* data, int frames, bool pad);
    MMRESULT Drain();
    void Queue(const BYTE* data, std::size_t bytes);

    WAVEFORMATEX m_src{};
    WAVEFORMATEX m_dst{};
    bool m_encode = false;
    bool m_ended = false;
    int m_frameSize = 1; // sample frames per codec frame (1: any count)
    bool m_shortLastFrame = false;
    unsigned m_delay = 0; // encoder start delay in sample frames
    long long m_pts = 0;
    SwrContext* m_swr = nullptr;
    AVCodecContext* m_enc = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<BYTE> m_pending;
    std::size_t m_pendingPos = 0;
};
