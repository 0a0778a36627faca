#pragma once
// The texts of the chart's axes (numbers in the control's own format, row texts, texts from the
// host), the thinning that keeps labels apart, the axes of both families, and the safe delete of
// the drawing objects the control makes.

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;

constexpr int kCategoryAxis = 0;
constexpr int kValueAxis = 1;
constexpr int kSeriesAxis = 2;
constexpr int kDepthAxis = 3;

// Writes label `index` of `axis` into a 50-byte buffer and answers its length. The index is a
// row for the category axis (the caller adds FirstRow), a tick for the value and depth axes, a
// series for the series axis.
int ChartLabelText(HWND hwnd, const ChartState& state, int axis, int index, char* buffer);
// A double as the chart shows it: Digits significant digits, then Decimals decimals when the
// text is in fixed notation.
char* ChartFormatNumber(double value, const ChartState& state, char* buffer);
// 0 for the null handle, 1 for a stock object (kept), else whether it was deleted.
int ChartDeleteObject(platform::gdi::GdiObject object);

// Which labels an axis shows: those of ticks that are multiples of `step`, or only its first and
// last (two-label mode); `none` when it shows none and ends its routine for this paint.
struct LabelThinning {
    int step = 1;
    bool two_labels = false;
    bool none = false;
    bool Shows(int index, int last) const {
        if (none) return false;
        if (two_labels) return index == 0 || index == last;
        return step > 0 && index % step == 0;
    }
};
// Axes whose ticks run up the screen: `intervals` intervals of `pitch` pixels.
LabelThinning ThinUpwards(int intervals, int pitch, int line_height);
// Category axes across the screen: `widths[u]` the characters of the label at position u.
LabelThinning ThinAcross(const std::vector<int>& widths, int pitch, int char_width, int line_height, bool turned);
// The value axis of horizontal bars: `widths[i]` the characters of tick i's label (0 .. n).
LabelThinning ThinAlongBottom(const std::vector<int>& widths, int char_width, int length);

void DrawFlatAxes(HWND hwnd, HDC dc, ChartState& state);
void DrawProjectedAxes(HWND hwnd, HDC dc, ChartState& state);

}  // namespace controls
