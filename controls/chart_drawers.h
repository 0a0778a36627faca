#pragma once
// The drawing unit: the drawer of each chart type, the flat plot panel, the legend and the chart
// title. PaintChart calls each at its place in the paint with the selections the paint made; the geometry of the paint is in `scratch`, laid out as chart_geometry.h says.
// The projected drawers live in chart_projected.cpp, the flat ones in chart_flat.cpp, the pies in
// chart_pies.cpp and the panels in chart_panels.cpp.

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

// ---- Pieces the drawers share ----

// One face of projected cell `cell` in face slot `slot` (0 top or bottom, 1 near or far, 2 right
// or left) at four screen points, in the slot's brush of the cell's series.
void DrawFace(HDC dc, const ChartState& state, const POINT points[4], int cell, int slot);
// The floor grid lines of one cell (codes 0 to 3) or one empty column (codes 10 to 13).
void DrawCellGrid(HDC dc, const ChartState& state, int cell, int view, int code);
// The wall pieces behind the data (`before`) or in front of them.
void DrawWalls(HDC dc, const ChartState& state, bool before);
// Piece 0 back wall, 1 left wall, 2 floor, 3 front floor edge, 4 right floor edge, 5 category
// lines on the floor.
void DrawWallPiece(HDC dc, const ChartState& state, int piece);

// The slice labels of either pie about (centre_x, centre_y).
void DrawPieLabels(HWND hwnd, HDC dc, ChartState& state, int centre_x, int centre_y);

// Panel border flags.
constexpr int kPanelThin = 1;
constexpr int kPanel3D = 2;
constexpr int kPanelSunken = 4;
constexpr int kPanelShadow = 8;
// A panel: 0 without a device context, a brush or a rectangle; 1 otherwise (nothing at all for
// border flags 0).
int DrawChartPanel(HDC dc, int flags, bool fill, Brush fill_brush, Brush shadow_brush, const RECT* rect);
int DrawFrame3D(HDC dc, const RECT* rect, bool sunken);
int DrawFrameThin(HDC dc, const RECT* rect);

}  // namespace controls
