// Shared pieces of the AVI writer tests: a private settings store, test frames and tones, and a
// writer run with a scripted audio chooser.
#pragma once

#include "../wave/ChooserScript.h"
#include "../wave/Probe.h"
#include "../wave/Tone.h"
#include "TextConv.h"
#include "avi/EncAVI2.h"

#include <string>
#include <vector>

// Points XDG_CONFIG_HOME at a folder of the build tree before any settings are read.
void UsePrivateSettingsStore();

// A 24-bit bottom-up frame header and frames whose pattern moves with the frame number.
BITMAPINFOHEADER FrameHeader(int width, int height, int bits = 24);
std::vector<BYTE> MakeFrame(const BITMAPINFOHEADER& bi, int number);

constexpr FOURCC FourCC(const char (&s)[5])
{
    return MakeFourCC(s[0], s[1], s[2], s[3]);
}

// What audio a run writes: none, PCM as it comes, or a chosen compressed format.
enum class AudioKind { None, Pcm, Mp3 };

struct AviRun {
    FOURCC handler = FourCC("DIB ");
    int frames = 30;
    int rate = 299700; // frames per second x 10000
    int width = 160;
    int height = 120;
    int keyFrame = 15;
    int dataRate = 300; // kilobytes per second
    AudioKind audio = AudioKind::None;
    double audioSeconds = 0; // of 48 kHz 16-bit stereo, written before the frames
};

// Writes the file; returns the first non-zero result of the writer (0 when all went well).
int WriteAvi(const std::string& path, const AviRun& run);
