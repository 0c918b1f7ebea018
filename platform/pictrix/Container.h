// Which MPEG container a file holds, told from its first bytes rather than its name: a recorder's
// ".ts" can be a program stream, and a ".mpg" a transport stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// Bytes to read from the start of a stream for ContainerFormat.
inline constexpr std::size_t kContainerProbeBytes = 192 * 64;

// True when head holds transport-stream packets of 188 bytes, or of 192 bytes with a 4-byte time
// code in front (M2TS): sync bytes at every packet, after at most one packet of leading garbage.
bool LooksLikeTransportStream(const std::uint8_t* head, std::size_t size);

// FFmpeg's demuxer for the stream: "mpegts" for transport streams, "mpeg" for anything else (a
// program stream, or data the program-stream demuxer then refuses).
const AVInputFormat* ContainerFormat(const std::uint8_t* head, std::size_t size);

// The same for a file on disk; "mpeg" when it cannot be read.
const AVInputFormat* FileContainerFormat(const std::string& path);
