// Measures an output against its reference: pictures frame by frame, sound block by block after the
// one constant lag, to a fraction of a frame, that lines the two up.
#pragma once

#include "MediaDecode.h"

#include <string>
#include <vector>

struct PictureFigures {
    std::size_t count = 0; // output pictures compared
    double worstPsnr = 99; // dB over RGB; 99 for identical pictures
    int worstIndex = -1;
    int maxDifference = 0;    // largest difference of one sample value
    int neighbourBetter = -1; // first output picture that a neighbouring reference picture matches
                              // at least as well as its own (repeated, dropped or shifted); -1: none
};

// PSNR of a against b, same size; 99 when equal.
double Psnr(const Picture& a, const Picture& b);

// Output picture i against reference picture expected[i].
PictureFigures ComparePictures(const std::vector<Picture>& out, const std::vector<Picture>& reference,
                               const std::vector<std::size_t>& expected);

struct SoundFigures {
    double lagMs = 0;       // the output's sound lies this much later than the reference's
    std::size_t blocks = 0; // 50 ms blocks compared
    double worstSnr = 99;   // dB, the worst block
    double medianSnr = 99;
    std::size_t worstBlock = 0;
    std::size_t below = 0; // blocks under the threshold given
};

// Compares the whole reference, in 50 ms blocks, with the output moved back by its lag: whole frames
// found by cross-correlation within maxLagMs, then the fraction of a frame that lines them up best
// (read between the output's frames by windowed sinc). Output missing where the reference has sound
// counts as silence. edgeBlocks at each end are left out (a lossy codec's first and last frames).
SoundFigures CompareSound(const Sound& out, const Sound& reference, double threshold, double maxLagMs,
                          std::size_t edgeBlocks);

// Resamples the pictures to width x height (bicubic), as a writer that scales does.
std::vector<Picture> Scaled(const std::vector<Picture>& pictures, int width, int height);
