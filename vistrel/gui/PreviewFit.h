// Where the preview goes in the view: the space between the status band at the top (kStatusBand
// pixels) and the position slider at the bottom (kSliderBand pixels). The picture shows either at its
// zoomed size, centred along a side where it fits and scrolled along one where it does not (a scroll
// bar then takes its room at the bottom or the right of the space), or fitted: scaled up or down with
// its shape to the largest size the space holds, centred. It never lies under the slider or the status
// boxes. Any thread may call.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr int kStatusBand = 25;
inline constexpr int kSliderBand = 30;

// The space for the preview in a view of the given size (empty when there is none).
QRect PreviewArea(const QSize& view);

// The rectangle for a picture of the given size scaled to the largest size that area holds with its
// shape, centred; empty for an empty picture or area.
QRect FitPreview(const QSize& picture, const QRect& area);

struct PreviewLayout {
    QRect dest;        // where the whole picture is drawn; larger than the viewport when scrolled
    QRect viewport;    // the part of the area the picture shows in (the area less the scroll bars)
    QPoint scroll;     // the scroll position taken, within 0 to scrollMax
    QSize scrollMax;   // 0 along a side that needs no scrolling
    bool hBar = false; // a horizontal scroll bar at the viewport's bottom
    bool vBar = false; // a vertical scroll bar at the viewport's right
};

// The layout of a picture of the zoomed size in area, scrolled to scroll (clamped); with fit, the
// fitted picture and no scrolling. bar: the thickness of a scroll bar.
PreviewLayout LayoutPreview(const QSize& zoomed, const QRect& area, bool fit, const QPoint& scroll, int bar);
