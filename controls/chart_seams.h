#pragma once
// The steps of the chart that its drawing, scrolling, interaction and printing units perform.
// The window procedure and the messages call them at the places where the chart needs them:
// painting in chart_paint.cpp, scrolling and the strip refill in chart_scroll.cpp, keys, mouse,
// cursor and focus in chart_input.cpp, the animation step in chart_view.cpp, the clipboard copy
// and CHM_DRAWTODC in chart_export.cpp, printing in chart_print.cpp.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;

// WM_PAINT: begins and ends painting around PaintChart (a window without a chart only begins
// and ends).
void PaintChartWindow(HWND hwnd, ChartState* state);
void PaintChart(HWND hwnd, HDC dc, ChartState& state);

// The series style table's defaults, and one entry's brushes (and, unless `keep_pen`, its
// line pen) rebuilt from its colours and pattern.
void SetDefaultSeriesStyles(ChartState& state);
void BuildSeriesBrushes(SeriesStyle& entry, bool keep_pen);

// Horizontal scrolling to a thumb position: in strip mode the store is refilled for it through
// CHC_GETROW. Used by chart creation.
void ScrollChartToThumb(HWND hwnd, ChartState& state, int position);
// Strip mode: the store refilled for the current position after the row set changed.
void RefillStripStore(HWND hwnd, ChartState& state);

// Input and the other window messages of the interaction unit; each answers whether it
// handled the message (otherwise it goes to the default procedure).
void ChartHScroll(HWND hwnd, ChartState& state, int code, int thumb);
void ChartKeyDown(HWND hwnd, ChartState& state, int key, int repeat, int flags);
void ChartMouse(HWND hwnd, ChartState& state, UINT message, int x, int y, WPARAM keys);
bool ChartSetCursor(HWND hwnd, ChartState& state, int x, int y);
void ChartAnimationStep(HWND hwnd, ChartState& state);
void ChartSetFocus(HWND hwnd, ChartState& state);
void ChartKillFocus(HWND hwnd, ChartState& state);
int CopyChartToClipboard(HWND hwnd, ChartState& state);
LRESULT DrawChartToDc(HWND hwnd, ChartState& state, HDC dc);
LRESULT PrintChartData(HWND hwnd, ChartState& state, HDC printer);

}  // namespace controls
