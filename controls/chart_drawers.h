#pragma once
// What PaintChart hands to the drawing unit: the drawer of each chart type, the flat plot panel,
// the legend and the chart title. Each is called at its place in the paint with the selections
// the paint made; the geometry of the paint is in `scratch`, laid out as chart_geometry.h says.
// The drawing unit gives them their bodies; until then they draw nothing.

#include "controls/chart_geometry.h"

namespace controls {

// Projected family (after SetDrawOrder each turns and projects the cells of `scratch`).
void DrawProjectedAreas(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);         // 1, 2
void DrawProjectedStackedAreas(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);  // 3, 4, 9
void DrawProjectedBars(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);          // 5
void DrawProjectedStackedBars(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);   // 6, 7, 11
void DrawProjectedRibbons(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);       // 8
void DrawProjectedPie(HWND hwnd, HDC dc, ChartState& state, const RECT& client);              // 10

// Flat family: the window origin is shifted by the value-axis origin while they draw, and the
// data are clipped to the plot.
void DrawFlatBars(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);   // 20, 21, 25-27, 32, 42; 22-24
void DrawFlatLines(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);  // 28-31, 39-41, 43
void DrawFlatAreas(HWND hwnd, HDC dc, ChartState& state, ChartScratch& scratch);  // 33-37
void DrawFlatPie(HWND hwnd, HDC dc, ChartState& state, const RECT& client);       // 38

// The flat plot panel with its zero line (FramePen selected), the legend and the chart title
// (TitleFont selected, inside `client`).
void DrawFlatPlotPanel(HWND hwnd, HDC dc, ChartState& state);
void DrawChartLegend(HWND hwnd, HDC dc, ChartState& state);
void DrawChartTitle(HWND hwnd, HDC dc, ChartState& state, const RECT& client);

// The table PaintChart calls through, filled with the functions above. A test may put probes in
// it to see where in a paint each one is called.
struct ChartDrawers {
    using DataDrawer = void (*)(HWND, HDC, ChartState&, ChartScratch&);
    using PieDrawer = void (*)(HWND, HDC, ChartState&, const RECT&);
    using PanelDrawer = void (*)(HWND, HDC, ChartState&);
    using TitleDrawer = void (*)(HWND, HDC, ChartState&, const RECT&);
    DataDrawer projected_areas = DrawProjectedAreas;
    DataDrawer projected_stacked_areas = DrawProjectedStackedAreas;
    DataDrawer projected_bars = DrawProjectedBars;
    DataDrawer projected_stacked_bars = DrawProjectedStackedBars;
    DataDrawer projected_ribbons = DrawProjectedRibbons;
    PieDrawer projected_pie = DrawProjectedPie;
    DataDrawer flat_bars = DrawFlatBars;
    DataDrawer flat_lines = DrawFlatLines;
    DataDrawer flat_areas = DrawFlatAreas;
    PieDrawer flat_pie = DrawFlatPie;
    PanelDrawer flat_plot_panel = DrawFlatPlotPanel;
    PanelDrawer legend = DrawChartLegend;
    TitleDrawer title = DrawChartTitle;
};
ChartDrawers& ChartDrawerTable();

}  // namespace controls
