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

int CopyChartToClipboard(HWND /*hwnd*/, ChartState& /*state*/) { return kChartNotDone; }
LRESULT DrawChartToDc(HWND /*hwnd*/, ChartState& /*state*/, HDC /*dc*/) { return kChartNotDone; }
LRESULT PrintChartData(HWND /*hwnd*/, ChartState& /*state*/, HDC /*printer*/) { return kChartNotDone; }

}  // namespace controls
