// The drawers of the chart types, the plot panel, the legend and the title, as PaintChart calls
// them. The drawing unit fills them in; until it does, a chart shows its background, layout and
// axes without data, panel, legend or title.

#include "controls/chart_drawers.h"

namespace controls {

void DrawProjectedAreas(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawProjectedStackedAreas(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawProjectedBars(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawProjectedStackedBars(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawProjectedRibbons(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawProjectedPie(HWND, HDC, ChartState&, const RECT&) {}

void DrawFlatBars(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawFlatLines(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawFlatAreas(HWND, HDC, ChartState&, ChartScratch&) {}
void DrawFlatPie(HWND, HDC, ChartState&, const RECT&) {}

void DrawFlatPlotPanel(HWND, HDC, ChartState&) {}
void DrawChartLegend(HWND, HDC, ChartState&) {}
void DrawChartTitle(HWND, HDC, ChartState&, const RECT&) {}

ChartDrawers& ChartDrawerTable() {
    static ChartDrawers table;
    return table;
}

}  // namespace controls
