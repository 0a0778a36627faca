#pragma once
// The chart copied to the clipboard or drawn on a caller's device context (CHM_DRAWTODC).

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

int CopyChartToClipboard(HWND hwnd, ChartState& state);
LRESULT DrawChartToDc(HWND hwnd, ChartState& state, platform::ui::HDC dc);

}  // namespace controls
