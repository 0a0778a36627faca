#pragma once
// The chart's data printed as a table.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

LRESULT PrintChartData(HWND hwnd, ChartState& state, platform::ui::HDC printer);

}  // namespace controls
