#pragma once
// The pixels of every shape on an image surface, by the rules written down in
// device_context.h. All coordinates here are device pixels; pixel (x, y) is the unit square
// centred on the point (x, y).

#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/span_set.h"

namespace platform::gdi {

// The pixels of a 1-pixel line from a to b, b excluded, appended to `out` in drawing order.
void AppendLinePixels(Point a, Point b, std::vector<Point>* out);

// The pixels that a pen of `style` and `width` sets along a figure (a polyline, or a closed
// outline when `closed`): `pen` in the pen's colour, `gaps` (styled 1-pixel pens only) in the
// background colour when the background mode is opaque.
struct Outline {
    SpanSet pen;
    SpanSet gaps;
};
Outline FigureOutline(std::span<const Point> points, bool closed, int style, int width);

// Whether the pattern pixel (x, y) of a hatch style is set; the 8 x 8 pattern repeats from the
// device origin.
bool HatchBit(int hatch, int x, int y);

SpanSet PolygonPixels(std::span<const Point> points, int fill_mode);
SpanSet EllipsePixels(const Rect& box);
// The pixels of `s` that have one of their four neighbours outside `s`.
SpanSet BoundaryPixels(const SpanSet& s);

// The outline of the ellipse inscribed in `box` drawn with a solid pen of `width`.
SpanSet EllipseOutline(const Rect& box, int width);

// The pixels of `s` whose direction from the centre of `box` lies on the counter-clockwise
// sweep from the direction of `start` to that of `end` (both included); the whole of `s` when
// the two directions are the same.
SpanSet SectorPixels(const SpanSet& s, const Rect& box, Point start, Point end);

// The centre pixel of `box`, and the pixel where the ray from it towards `towards` leaves the
// ellipse inscribed in `box` (halves rounded down).
Point EllipseCentre(const Rect& box);
Point EllipseRadialEnd(const Rect& box, Point towards);

// A box with its corners put in order (left <= right, top <= bottom).
Rect NormalisedBox(int left, int top, int right, int bottom);

}  // namespace platform::gdi
