// The chart's scrolling, interaction and printing steps as far as the window core needs them
// now: the caret follows the focus and scrolling moves the bar. The strip refill, the keys, the
// mouse, the animation turn, the clipboard copy and printing fill these functions in. Painting
// and the series styles live in chart_paint.cpp.

#include "controls/chart_seams.h"

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;
using namespace platform::ui;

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
