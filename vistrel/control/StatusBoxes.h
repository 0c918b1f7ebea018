// What the view draws as its status and preview: the three status boxes (rectangles in view pixels,
// fill colour, one line of text) and the placement of the preview picture. Pure functions of the
// engine's numbers, so hosts only paint and tests check the texts without a window. Any thread.
#pragma once

#include "ClipRect.h"
#include "PixelShape.h"
#include "wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct ViewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ViewRect&) const = default;
};

struct StatusBox {
    ViewRect rect;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    std::wstring text;
};

// The engine's numbers a status drawing is made of.
struct StatusInputs {
    int state = 5;             // engine state (VistrelDoc.h)
    bool anyOutput = false;    // an output switch is on
    bool extracting = false;   // an audio extraction runs
    bool wmvFirstPass = false; // the WMV or MP4 writer runs the first of two passes
    bool range = false;        // range play on
    bool japanese = false;
    unsigned int timeSeconds = 0; // stream time of the latest picture
    int frameCount = 0;
    DWORD totalMs = 0;         // working time of the run
    std::uint64_t pos = ~0ULL; // all bits set: no position
    std::uint64_t rangeStart = 0;
    std::uint64_t rangeEnd = 0;
};

struct StatusPicture {
    StatusInputs inputs;
    std::vector<StatusBox> boxes; // time, state, and the range box when the range is on
    int sliderPos = 0;
};

StatusPicture BuildStatus(const StatusInputs& in);

// Remaining seconds of a range run from the elapsed seconds and the positions; 0 unless
// start < pos < end.
unsigned int RemainingSeconds(unsigned int elapsed, std::uint64_t pos, std::uint64_t start,
                              std::uint64_t end);

// Slider units (2048-byte sectors) of a byte position; no position gives 0.
int SliderUnits(std::uint64_t pos);

// Where the preview goes: the clipped source area stretched to the output size at its display shape
// (the output's pixels made square: widened by the pixel shape's num : den) times the zoom, drawn at
// (10, 25). Source y counts from the bottom row, as the rows are stored bottom-up. With fit, the host
// scales the picture to its window instead, keeping that shape.
struct PreviewPlacement {
    ViewRect dest; // left, top, right, bottom in view pixels
    int srcX = 0;
    int srcY = 0;
    int srcWidth = 0;
    int srcHeight = 0;
    double zoom = 1.0;
    bool fit = false;
};

PreviewPlacement PlacePreview(const BITMAPINFOHEADER& picture, const BITMAPINFOHEADER& out,
                              const ClipRect& clip, double zoom, PixelShape shape = {});
