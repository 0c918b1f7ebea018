// Helpers shared by the Aurivox suites: decoding byte streams through a private decoder, reading
// fixture files, splitting streams into syncframes, and measuring tones in decoded PCM.
#pragma once

#include "Decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace aurivox_test
{

std::unique_ptr<aurivox::Decoder> NewDecoder();

// Feeds `bytes` in chunks of `chunk` bytes (0: all at once) with offset 0 after every call, drains
// input kept back by a full output buffer, and returns every decoded stereo sample.
std::vector<int16_t> DecodeAll(aurivox::Decoder& d, const std::vector<uint8_t>& bytes, size_t chunk = 0);

std::vector<uint8_t> ReadFile(const std::string& path);
std::string FixturePath(const std::string& relative);

// Byte ranges of the syncframes of an elementary stream (found by walking the frame sizes).
std::vector<std::vector<uint8_t>> SplitFrames(const std::vector<uint8_t>& stream);
std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& frames);

// One side (0 left, 1 right) of interleaved stereo, from sample `first`, `count` samples, in -1..1.
std::vector<double> Side(const std::vector<int16_t>& pcm, int side, size_t first, size_t count);

struct Tone {
    double amplitude;
    double phase;
};
// Amplitude and phase of frequency `hz` in `x` (whole periods assumed).
Tone MeasureTone(const std::vector<double>& x, double hz, double rate);

// RMS of x minus the given tones (each measured in x), relative to the RMS of x, in dB (negative).
double ResidualDb(const std::vector<double>& x, const std::vector<double>& hz, double rate);

} // namespace aurivox_test
