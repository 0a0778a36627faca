#pragma once
// The chart's paint pipeline: the paint itself, the layout that places the plot and degrades the
// picture when the window is small, the scratch sizes of one paint, the value range in ticks, and
// the series styles the paint draws with.

#include <utility>

#include "controls/chart_geometry.h"
#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;

// WM_PAINT: begins and ends painting around PaintChart (a window without a chart only begins
// and ends).
void PaintChartWindow(HWND hwnd, ChartState* state);
void PaintChart(HWND hwnd, HDC dc, ChartState& state);
// The steps of PaintChart after the background: the layout and the scratch geometry of one paint
// (false when the chart is too degraded to draw), and the data drawn by the chart type's drawer,
// the flat types with the window origin shifted by the value-axis origin.
bool PrepareChartPaint(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);
void DrawChartData(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch, const RECT& client);

// The series style table's defaults, and one entry's brushes (and, unless `keep_pen`, its
// line pen) rebuilt from its colours and pattern.
void SetDefaultSeriesStyles(ChartState& state);
void BuildSeriesBrushes(SeriesStyle& entry, bool keep_pen);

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
