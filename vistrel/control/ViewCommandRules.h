// When the view's commands are enabled and ticked: plain functions of the controller's state, so
// the rules can be checked without a window or a decoder. UI thread only.
#pragma once

#include "CommandTarget.h"

#include <cstdint>

struct ViewCommandState {
    bool sourceOpen = false;
    int state = 5; // engine state of the document (Stopped)
    bool anyOutput = false;
    bool extracting = false;
    bool audioOnly = false;     // the decoder runs without pictures
    bool runOnStack = false;    // a run, also a one-picture one, is on the stack
    bool outputRun = false;     // a run that writes outputs is on the stack, running or paused
    bool outputDiffers = false; // the identity test of clipping and resizing fails
    bool range = false;
    std::uint64_t pos = 0;
    std::uint64_t rangeStart = 0;
    std::uint64_t rangeEnd = 0;
    double zoom = 1.0;
    bool fitPreview = false; // the preview fills the window instead of showing at the zoom
    int deinterlace = 0;
    bool fps45 = false;
    bool infoOpen = false;
    bool unfilteredOpen = false;
    int audioTrack = 0; // 0 to 7, 100 for none
};

// The preview magnification of a zoom item (32771 to 32776).
double ZoomOfItem(int id);

// Fills ui for a command of the view; false when the command is not the view's.
bool ViewCommandUI(const ViewCommandState& s, CCmdUI& ui);
