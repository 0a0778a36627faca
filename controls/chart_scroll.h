#pragma once
// Horizontal scrolling of the chart, and the strip mode's store refill that follows it.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

// Horizontal scrolling to a thumb position: in strip mode the store is refilled for it through
// CHC_GETROW. Used by chart creation.
void ScrollChartToThumb(HWND hwnd, ChartState& state, int position);
// Strip mode: the store refilled for the current position after the row set changed.
void RefillStripStore(HWND hwnd, ChartState& state);
// WM_HSCROLL.
void ChartHScroll(HWND hwnd, ChartState& state, int code, int thumb);

}  // namespace controls
