// The part of a source picture that is used: left and top inclusive, right and bottom exclusive,
// counted from the top-left corner. The resize filter, its dialog, the view and the project file
// all keep it in this form.
#pragma once

struct ClipRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ClipRect&) const = default;
};
