// Where the preview goes in the view: the picture at the chosen zoom, centred in the space between
// the status band at the top (kStatusBand pixels) and the position slider at the bottom (kSliderBand
// pixels). A picture larger than that space is scaled down, keeping its shape, so that it never lies
// under the slider or the status boxes. Any thread may call.
#pragma once

#include <QRect>
#include <QSize>

inline constexpr int kStatusBand = 25;
inline constexpr int kSliderBand = 30;

// The space for the preview in a view of the given size (empty when there is none).
QRect PreviewArea(const QSize& view);

// The rectangle for a picture of the zoomed size in that space; empty for an empty picture or space.
QRect FitPreview(const QSize& zoomed, const QRect& area);
