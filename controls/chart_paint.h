#pragma once
// The chart's paint pipeline: the layout that places the plot and degrades the picture when the
// window is small, the scratch sizes of one paint, and the value range in ticks.

#include <utility>

#include "controls/chart_geometry.h"
#include "controls/chart_state.h"

namespace controls {

// Fills the layout fields for the client area of `hwnd` (label widths measured on `dc`) and
// raises Degradation.
void LayoutChart(HWND hwnd, HDC dc, ChartState& state);
// Kind 0 world points, 1 face-corner entries, 2 face-list entries of the current geometry;
// Degradation 3 when the store cannot be read or the count is 0.
int ScratchSize(ChartState& state, int kind);
// RangeMin and RangeMax in value ticks; (ValueAxis.Count, 0) without a fixed range.
std::pair<std::int64_t, std::int64_t> ValueTickBounds(const ChartState& state);
// CHF_NODEGRADE puts every level but 3 back to 0; without it a pie's 3 becomes 1.
void AdjustDegradation(ChartState& state);

}  // namespace controls
