// The chart's drawing, scrolling, interaction and printing steps as far as the window core
// needs them now: painting validates the window, series brushes follow their colours and
// patterns, the caret follows the focus, and scrolling moves the bar. The layout, the axes,
// the drawers, the strip refill, the keys, the mouse, the animation turn, the clipboard copy
// and printing fill these functions in.

#include "controls/chart_seams.h"

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;
using namespace platform::ui;

void PaintChartWindow(HWND hwnd, ChartState* state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc != nullptr && state != nullptr) PaintChart(hwnd, dc, *state);
    EndPaint(hwnd, &paint);
}

void PaintChart(HWND /*hwnd*/, HDC /*dc*/, ChartState& state) {
    if (state.Degradation == 3 || state.Redraw == 0) return;
    state.ViewRowCount = state.Definition.CategoryAxis.Count;
}

void BuildSeriesBrushes(SeriesStyle& entry, bool keep_pen) {
    const auto null_brush = Brush::From(GetStockObject(NULL_BRUSH));
    for (Brush* brush : {&entry.FrontBrush, &entry.SideBrush, &entry.TopBrush})
        if (*brush != null_brush) ReplaceObject(*brush, Brush());
    if (!keep_pen) ReplaceObject(entry.LinePen, Pen());
    if (entry.Pattern == 1) {
        entry.FrontBrush = entry.SideBrush = entry.TopBrush = null_brush;
    } else if (entry.Pattern >= 2 && entry.Pattern <= 7) {
        const int hatch = entry.Pattern - 2;
        entry.FrontBrush = CreateHatchBrush(hatch, entry.FrontColor);
        entry.SideBrush = CreateHatchBrush(hatch, entry.SideColor);
        entry.TopBrush = CreateHatchBrush(hatch, entry.TopColor);
    } else {
        entry.FrontBrush = CreateSolidBrush(entry.FrontColor);
        entry.SideBrush = CreateSolidBrush(entry.SideColor);
        entry.TopBrush = CreateSolidBrush(entry.TopColor);
    }
    if (!keep_pen) entry.LinePen = CreatePen(PS_SOLID, 2, entry.FrontColor);
}

void SetDefaultSeriesStyles(ChartState& state) {
    for (SeriesStyle& entry : state.SeriesStyles) {
        entry.Pattern = 0;
        BuildSeriesBrushes(entry, false);
    }
}

void ScrollChartToThumb(HWND hwnd, ChartState& /*state*/, int position) {
    SetScrollPos(hwnd, SB_HORZ, position, true);
}

void RefillStripStore(HWND /*hwnd*/, ChartState& /*state*/) {}

void ChartHScroll(HWND /*hwnd*/, ChartState& /*state*/, int /*code*/, int /*thumb*/) {}
void ChartKeyDown(HWND /*hwnd*/, ChartState& /*state*/, int /*key*/, int /*repeat*/, int /*flags*/) {}
void ChartMouse(HWND /*hwnd*/, ChartState& /*state*/, UINT /*message*/, int /*x*/, int /*y*/, WPARAM /*keys*/) {}
bool ChartSetCursor(HWND /*hwnd*/, ChartState& /*state*/, int /*x*/, int /*y*/) { return false; }
void ChartAnimationStep(HWND hwnd, ChartState& state) {
    // A step with no position left ends the turn.
    if (state.AnimationPosition == -1) {
        if (state.AnimationRunning != 0 && state.Definition.HostClock == 0) KillTimer(hwnd, 100);
        state.AnimationRunning = 0;
    }
}

void ChartSetFocus(HWND hwnd, ChartState& state) {
    if ((state.Definition.Styles & CHF_SELECTION) != 0) CreateCaret(hwnd, HBITMAP(), 3, state.LabelLineHeight);
}

void ChartKillFocus(HWND /*hwnd*/, ChartState& state) {
    if ((state.Definition.Styles & CHF_SELECTION) != 0) DestroyCaret();
}

int CopyChartToClipboard(HWND /*hwnd*/, ChartState& /*state*/) { return kChartNotDone; }
LRESULT DrawChartToDc(HWND /*hwnd*/, ChartState& /*state*/, HDC /*dc*/) { return kChartNotDone; }
LRESULT PrintChartData(HWND /*hwnd*/, ChartState& /*state*/, HDC /*printer*/) { return kChartNotDone; }

}  // namespace controls
