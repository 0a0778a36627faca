#pragma once
// What the chart's scrolling, selection and pie-dragging units share inside the library.

#include "controls/chart_state.h"

namespace controls {

// Strip mode: the store refilled for position `a`; false when the host or the store refused a
// row (the rows fetched so far stay).
bool RefillStrip(HWND hwnd, ChartState& state, std::int32_t a);

// The selected row lies from FirstRow to FirstRow + CategoryAxis.Count - 1.
bool SelectedRowInView(const ChartState& state);
// After a scroll: hides the caret of the focused chart when the selected row, in view before
// (`was_in_view`), is out of view now.
void HideCaretOutOfView(HWND hwnd, ChartState& state, bool was_in_view);

// Pie border dragging (flat pie with draggable borders): the border whose end is under the
// point and that the host lets go (-1 for none); the drag's start, move and drop.
bool PieBordersDraggable(const ChartState& state);
int DraggableBorderAt(HWND hwnd, ChartState& state, int x, int y);
void BeginBorderDrag(HWND hwnd, ChartState& state, int border);
void MoveBorderDrag(HWND hwnd, ChartState& state, int x, int y);
void DropBorderDrag(HWND hwnd, ChartState& state, int x, int y);

}  // namespace controls
