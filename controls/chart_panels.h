#pragma once
// Where the legend and the chart title of a paint stand, for the parts of the paint that must
// keep clear of them (the axis texts, the pie labels) before they are drawn.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;
using platform::ui::RECT;

// The legend panel from the layout of this paint, with the label font selected in `dc`; false
// when the chart shows no legend of its own type and position.
bool ChartLegendPanel(HWND hwnd, HDC dc, const ChartState& state, RECT* panel);
// The title panel inside `client`, with the title font selected in `dc`; false without a title.
bool ChartTitlePanel(HDC dc, const ChartState& state, const RECT& client, RECT* panel);
// The legend and the title that the paint will draw after the data, as obstacles for the texts
// drawn before them; each rectangle is set only when that panel will be drawn.
void ChartPanelsToCome(HWND hwnd, HDC dc, ChartState& state, RECT* legend, bool* has_legend, RECT* title, bool* has_title);

}  // namespace controls
