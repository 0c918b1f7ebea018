// What FFmpeg's libraries decode from a file: its pictures as RGB24 and its sound as stereo float,
// placed on one timeline whose zero is the first picture. The conformance suite holds every output
// against the same decode of its source.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture, RGB24 rows top-down without padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Interleaved stereo; sample frame 0 is the time of the first picture (or the file's start when it
// has none).
struct Sound {
    int rate = 0;
    std::vector<float> samples;
    std::size_t Frames() const { return samples.size() / 2; }
};

struct Decoded {
    std::vector<Picture> pictures;
    Sound sound;
    double frameSeconds = 0; // one picture's duration, 0 without video
};

// Decodes path: every picture, converted as the decoder component converts MPEG-2 pictures
// (bicubic, the frame's matrix, video range expanded to full range), and the first audio stream
// downmixed to stereo at rate (0: the stream's own rate). videoFilter, when given, is a chain of
// FFmpeg's filters the pictures pass before the conversion (as -vf names them); frameSeconds then
// follows its output. Throws std::runtime_error when the file cannot be read.
Decoded DecodeFile(const std::string& path, int rate = 0, const std::string& videoFilter = {});

// Separately recorded files played as one list: the pictures one after another, and each file's
// sound at its own place after the previous files' pictures; where sounds overlap, the earlier stays.
Decoded DecodeJoined(const std::vector<std::string>& paths, int rate = 0,
                     const std::string& videoFilter = {});

// Each file one picture (image files), in order.
std::vector<Picture> DecodeImages(const std::vector<std::string>& paths);
