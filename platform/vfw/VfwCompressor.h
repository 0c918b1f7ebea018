// One open compressor (the object behind an HIC): its configuration choices, the rates sent with
// ICM_COMPRESS_FRAMES_INFO, and while a sequence runs, the libavcodec encoder with its pixel
// converter. Internal to the compressor functions of VfwApi.h.
#pragma once

#include "DibFrameConverter.h"
#include "VfwApi.h"
#include "VfwCompressorTable.h"

#include <vector>

struct AVCodecContext;
struct AVPacket;

struct VfwCompressor {
    explicit VfwCompressor(const VfwCodecEntry& codec);
    VfwCompressor(const VfwCompressor&) = delete;
    VfwCompressor& operator=(const VfwCompressor&) = delete;
    ~VfwCompressor();

    // True when frames of this format can be compressed (24 or 32-bit RGB, 1 to 16384 pixels a side).
    bool Accepts(const BITMAPINFOHEADER* in) const;
    // The coded picture's header: the frames' size, or one more column or row where the encoder needs
    // even sides (the last one repeated); then the encoder's own header bytes, where it has them.
    std::vector<BYTE> OutputFormat(const BITMAPINFOHEADER* in) const;

    // quality 0-10000 (-1: default), keyRate frames (<= 0: only the first), dataRate bytes/s.
    bool Begin(const BITMAPINFOHEADER* in, long quality, long keyRate, long dataRate);
    // Null when the encoder gave nothing for the frame.
    const BYTE* Compress(const void* bits, bool* key, long* size);
    void End();

    const VfwCodecEntry& codec;
    int choices[kMaxFields] = {};
    DWORD rate = 25; // from ICM_COMPRESS_FRAMES_INFO
    DWORD scale = 1;

  private:
    // The choices that shape the stream's header.
    void SetHeaderChoices(AVCodecContext* enc) const;

    AVCodecContext* m_enc = nullptr;
    DibFrameConverter m_converter;
    AVPacket* m_packet = nullptr;
    long long m_pts = 0;
    std::vector<BYTE> m_out;
};
