#pragma once
// Keys, mouse, cursor and focus of the chart window.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

void ChartKeyDown(HWND hwnd, ChartState& state, int key, int repeat, int flags);
void ChartMouse(HWND hwnd, ChartState& state, UINT message, int x, int y, WPARAM keys);
// WM_SETCURSOR: whether the chart set the cursor (otherwise the message goes to the default
// procedure).
bool ChartSetCursor(HWND hwnd, ChartState& state, int x, int y);
void ChartSetFocus(HWND hwnd, ChartState& state);
void ChartKillFocus(HWND hwnd, ChartState& state);

}  // namespace controls
