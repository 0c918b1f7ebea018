#include "ViewCommandRules.h"

#include "CommandIds.h"
#include "VistrelDoc.h"

double ZoomOfItem(int id)
{
    static constexpr double kZooms[] = {0.25, 0.5, 1.0, 1.5, 2.0, 4.0};
    return kZooms[id - cmd::kZoomFirst];
}

bool ViewCommandUI(const ViewCommandState& s, CCmdUI& ui)
{
    const int id = ui.id;
    const bool stopped = s.state == kStateStopped;
    const bool openStopped = s.sourceOpen && stopped;
    const bool runOrPause = s.state == kStateRunning || s.state == kStatePaused;
    // The filters change while previewing, never under a run that writes outputs.
    const bool filterEditable = s.sourceOpen && !(s.state == kStateRunning && s.anyOutput);

    if (id >= cmd::kZoomFirst && id <= cmd::kZoomLast) {
        ui.enabled = true;
        ui.checked = !s.fitPreview && s.zoom == ZoomOfItem(id);
        return true;
    }
    if (id >= cmd::kInterlaceNo && id <= cmd::kInterlaceLast) {
        ui.enabled = s.sourceOpen;
        ui.checked = s.deinterlace == id - cmd::kInterlaceNo;
        return true;
    }
    if (id >= cmd::kTrackFirst && id <= cmd::kTrackLast) {
        ui.enabled = !s.extracting;
        ui.checked = s.audioTrack == id - cmd::kTrackFirst;
        return true;
    }
    switch (id) {
    // File commands. Opening a source re-opens the decoder, and saving a project sets up the writers,
    // which a run on the stack still uses.
    case cmd::kOpen:
    case cmd::kOpenByList:
    case cmd::kSaveProject:
        ui.enabled = stopped && !s.runOnStack;
        return true;
    case cmd::kCopy:
    case cmd::kSaveImage:
        ui.enabled = s.sourceOpen;
        return true;
    case cmd::kSetting:
        ui.enabled = true;
        return true;
    case cmd::kBatEncode:
        // While running it acts as Stop; while paused its items would reopen the decoder inside the run.
        ui.enabled = (stopped && !s.runOnStack) || s.state == kStateRunning;
        return true;
    // Play commands.
    case cmd::kPlay:
        ui.enabled = s.sourceOpen && s.state != kStateRunning;
        return true;
    case cmd::kPause:
        ui.enabled = s.sourceOpen && runOrPause;
        ui.checked = s.state == kStatePaused;
        return true;
    case cmd::kNextFrame:
        ui.enabled = s.sourceOpen && s.state == kStatePaused && !s.audioOnly;
        return true;
    case cmd::kStop:
        ui.enabled = s.sourceOpen && runOrPause;
        return true;
    case cmd::kMoveToStart:
    case cmd::kFrontIFrame:
    case cmd::kNextIFrame:
    case cmd::kExtractAudio:
        ui.enabled = openStopped;
        return true;
    // Range.
    case cmd::kRangeOn:
        ui.enabled = openStopped;
        ui.checked = s.range;
        return true;
    case cmd::kRangeSetStart:
        ui.enabled = openStopped && s.range && s.pos < s.rangeEnd;
        return true;
    case cmd::kRangeSetEnd:
        ui.enabled = openStopped && s.range && s.rangeStart < s.pos;
        return true;
    case cmd::kRangeWhole:
    case cmd::kRangeToStart:
    case cmd::kRangeToEnd:
        ui.enabled = openStopped && s.range;
        return true;
    // Filters.
    case cmd::kFps45:
        ui.enabled = s.sourceOpen;
        ui.checked = s.fps45;
        return true;
    case cmd::kLuminance:
        ui.enabled = filterEditable;
        return true;
    case cmd::kClipResize:
        // The writers and the output buffer keep the size they were opened with until the run ends.
        ui.enabled = s.sourceOpen && !s.outputRun;
        ui.checked = s.outputDiffers;
        return true;
    // Windows and tracks.
    case cmd::kFileInfo:
        ui.enabled = s.sourceOpen;
        ui.checked = s.infoOpen;
        return true;
    case cmd::kFormerPicture:
        ui.enabled = s.sourceOpen;
        ui.checked = s.unfilteredOpen;
        return true;
    case cmd::kTrackNone:
        ui.enabled = !s.extracting;
        ui.checked = s.audioTrack == 100;
        return true;
    case cmd::kZoomFit:
        ui.enabled = true;
        ui.checked = s.fitPreview;
        return true;
    // Zoom keys and what the view's own windows send.
    case cmd::kZoomIn:
    case cmd::kZoomOut:
    case cmd::kUnfilteredClosed:
    case cmd::kResizeClosed:
    case cmd::kInfoTrackChanged:
    case cmd::kResizeChanged:
        ui.enabled = true;
        return true;
    default:
        return false;
    }
}
