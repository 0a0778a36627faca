#pragma once
// What the chart's message units share inside the library: the state of a window, the repaint
// step, and the handlers of each message family.

#include <memory>

#include "controls/chart_state.h"

namespace controls {

// The chart of a window (null without one). The pointer keeps the state alive for the length of
// the message even when a callback frees the chart meanwhile.
std::shared_ptr<ChartState> ChartOf(HWND hwnd);
// Invalidates the whole window (background erased) and updates it at once.
void RepaintChart(HWND hwnd);

// The six font measurements taken on `dc`: its current font for all three, then each of the
// chart's three fonts that can be made.
void MeasureChartFonts(platform::ui::HDC dc, ChartState& state);

// StripStoreBytes / RowRecordSize, at most 0x33333333 (compared unsigned).
std::int32_t StripCapacityFor(std::uint64_t store_bytes, std::uint32_t record_size);

LRESULT CreateChart(HWND hwnd, const ChartDefinition* definition);
void FreeChart(HWND hwnd);

// The property family and WM_SETREDRAW; false when `message` is not one of them.
bool HandlePropertyMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
// The row messages; false when `message` is not one of them.
bool HandleRowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

int SetChartType(HWND hwnd, ChartState& state, int type);
void SetViewAngle(HWND hwnd, ChartState& state, int degrees);
// Places OriginX and OriginY for the view position (also the animation's step).
void PlaceViewOrigin(HWND hwnd, ChartState& state);
int StartAnimation(HWND hwnd, ChartState& state);

// Types 9 and 32: rows from the category origin to the last row's X, in steps; false when the
// step is 0 or there is no row to read.
bool StepsToLastRow(const ChartState& state, std::int64_t* steps);

}  // namespace controls
