#pragma once
// Shapes of the chart's data cut to the area they can show in. Data far beyond the axes (a
// value of billions on an axis of tens) give corners millions of pixels away; the drawing layer
// would walk every row and pixel of such a shape, so the drawers cut polygons and lines to the
// clip box of the device context (widened so that outlines and markers at its edges stay whole)
// first. Shapes inside that area are drawn as they are.

#include <span>

#include "platform/gdi/device_context.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::gdi::Point;
using platform::ui::HDC;

// The widened clip box, in logical coordinates.
platform::gdi::Rect GuardArea(HDC dc);
// A polygon cut to the area (the winding of every point inside the area is kept); nothing when
// none of it lies inside.
void GuardedPolygon(HDC dc, std::span<const Point> points);
// A line from a to b (b excluded, as LineTo draws it) cut to the area.
void GuardedLine(HDC dc, Point a, Point b);
// A 32-bit pixel coordinate from a wider one, kept far outside any device but clear of overflow.
int ClampPixel(long long value);

}  // namespace controls
