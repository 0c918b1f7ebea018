// Texts that describe the open stream for the information window.
#pragma once

#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

// Display aspect ratio of the video, e.g. "4:3", "16:9".
std::string AspectText(const AVStream* video);
// One audio track, e.g. "AC-3 6ch 48000Hz 384kbps".
std::string TrackText(const AVStream* track);
// Extension of an unconverted extracted track: ".ac3", ".mpa", ".dts", ".pcm", ".aac", ".latm".
std::string RawExtension(const AVStream* track);
// One DVD subtitle stream: its stream id (the PID in a transport stream) and language, e.g.
// "DVD subtitle 0x20 (eng)".
std::string SubtitleText(const AVStream* subtitle);
