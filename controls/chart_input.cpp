// The chart at the user's hand: the keys, the mouse and its cursor, the focus, and the selected
// point with its caret and its report to the host.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "controls/chart_geometry.h"
#include "controls/chart_interaction.h"
#include "controls/chart_input.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;

namespace {

constexpr int kDragCursorSlot = 0;
constexpr int kLabelCursorSlot = 1;

bool Selecting(const ChartState& s) {
    return (s.Definition.Styles & CHF_SELECTION) != 0 && !IsPieType(s.ChartType());
}

// m of the projected caret base: the depth at which the category axis runs.
int DepthSeries(const ChartState& s) {
    const int type = s.ChartType();
    const bool one = type == 3 || type == 4 || type == 6 || type == 7 || type == 9 || type == 11;
    return one ? 1 : s.SeriesCount();
}

std::int32_t AxisDepth(const ChartState& s) {
    const std::int64_t z = std::int64_t{DepthSeries(s)} * (std::int64_t{s.CellDepth} + s.DepthGap);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(z, INT32_MIN, INT32_MAX));
}

POINT ProjectedScreen(const ChartState& s, std::int32_t x, std::int32_t z) {
    SetViewMatrix(0, ViewInUse(s));
    POINT a, b;
    ProjectSegment(s, WorldPoint{x, 0, z}, WorldPoint{x, 0, z}, &a, &b);
    return a;
}

POINT CaretBase(const ChartState& s) {
    if (IsFlatType(s.ChartType())) return POINT{s.OriginX, s.OriginY};
    return ProjectedScreen(s, 0, AxisDepth(s));
}

// The clickable band of the rows in view, from x0 (included) to x1 (excluded).
std::pair<int, int> ClickBand(const ChartState& s, int slot) {
    const int type = s.ChartType();
    const std::int64_t count = s.Definition.CategoryAxis.Count;
    const auto world = [](std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (IsFlatType(type)) {
        const bool from_axis = (type >= 25 && type <= 27) || type == 36 || type == 37;
        const int x0 = from_axis ? s.OriginX : s.OriginX - slot / 2;
        return {x0, static_cast<int>(std::clamp<std::int64_t>(x0 + slot * count, INT32_MIN, INT32_MAX))};
    }
    const int base = CaretBase(s).x;
    const std::int32_t z = AxisDepth(s);
    if (type == 5 || type == 6 || type == 7 || type == 11) return {base, ProjectedScreen(s, world(count * slot), z).x};
    return {base - slot / 2, ProjectedScreen(s, world((count - 1) * slot), z).x + slot / 2};
}

// Places the caret on the selected point, `row` slots from the first row in view, and tells the
// host which row is selected, with a copy of it.
void ReportSelection(HWND hwnd, ChartState& s, int row) {
    const POINT base = CaretBase(s);
    const std::int64_t x = std::int64_t{base.x} + std::int64_t{row} * SlotWidth(s) - 1;
    SetCaretPos(static_cast<int>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)), base.y - s.LabelLineHeight / 2);
    ShowCaret(hwnd);
    std::vector<std::uint8_t> copy(RowRecordSize(s.Definition.ValueType, s.SeriesCount()), 0);
    const std::int64_t at = std::int64_t{s.SelectedRow} - (s.Strip() ? s.FirstStored : 0);
    if (at >= 0 && at <= UINT32_MAX) RecordArrayGet(s.Rows, copy.data(), static_cast<std::uint32_t>(at));
    if (s.Definition.Callback != nullptr)
        s.Definition.Callback(hwnd, CHC_SELECT, s.SelectedRow, reinterpret_cast<std::intptr_t>(copy.data()), 0);
}

// Pages the chart until the selected row is in view; a page that leaves the chart where it was
// (the host cancels, nothing to scroll, a failed refill) ends the paging.
void PageToSelection(HWND hwnd, ChartState& s) {
    while (!SelectedRowInView(s)) {
        const std::int32_t before = s.FirstRow;
        const int code = s.SelectedRow < s.FirstRow ? SB_PAGELEFT : SB_PAGERIGHT;
        SendMessage(hwnd, WM_HSCROLL, static_cast<WPARAM>(code), 0);
        if (s.FirstRow == before) break;
    }
}

void MoveSelection(HWND hwnd, ChartState& s, int key) {
    if (key == VK_LEFT && s.SelectedRow > 0) --s.SelectedRow;
    if (key == VK_RIGHT && s.SelectedRow < s.RowCount - 1) ++s.SelectedRow;
    if (s.SelectedRow < 0) return;
    PageToSelection(hwnd, s);
    ReportSelection(hwnd, s, s.SelectedRow - s.FirstRow);
}

void SelectAt(HWND hwnd, ChartState& s, int x) {
    const int slot = SlotWidth(s);
    if (slot <= 0) return;
    const auto [x0, x1] = ClickBand(s, slot);
    if (x < x0 || x >= x1) return;
    const int row = (x - x0) / slot;
    // A click past the last row selects nothing: there is no row to report.
    if (std::int64_t{s.FirstRow} + row >= s.RowCount) return;
    s.SelectedRow = s.FirstRow + row;
    ReportSelection(hwnd, s, row);
}

void ToParent(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND parent = GetParent(hwnd);
    if (parent != nullptr && IsWindow(parent)) SendMessage(parent, message, wparam, lparam);
}

}  // namespace

bool SelectedRowInView(const ChartState& s) {
    return s.SelectedRow >= s.FirstRow &&
           std::int64_t{s.SelectedRow} <= std::int64_t{s.FirstRow} + s.Definition.CategoryAxis.Count - 1;
}

void HideCaretOutOfView(HWND hwnd, ChartState& s, bool was_in_view) {
    if ((s.Definition.Styles & CHF_SELECTION) != 0 && was_in_view && !SelectedRowInView(s) && GetFocus() == hwnd)
        HideCaret(hwnd);
}

void ChartKeyDown(HWND hwnd, ChartState& s, int key, int repeat, int flags) {
    switch (key) {
        case VK_PRIOR: SendMessage(hwnd, WM_HSCROLL, SB_PAGELEFT, 0); return;
        case VK_NEXT: SendMessage(hwnd, WM_HSCROLL, SB_PAGERIGHT, 0); return;
        // End goes to the end of the range and Home to its start (codes 6 and 7).
        case VK_END: SendMessage(hwnd, WM_HSCROLL, 6, 0); return;
        case VK_HOME: SendMessage(hwnd, WM_HSCROLL, 7, 0); return;
        case VK_LEFT:
        case VK_RIGHT:
            if (Selecting(s)) MoveSelection(hwnd, s, key);
            return;
        case VK_INSERT:
            if (GetKeyState(VK_CONTROL) < 0) SendMessage(hwnd, WM_COPY, 0, 0);
            return;
        default:
            ToParent(hwnd, WM_KEYDOWN, static_cast<WPARAM>(key),
                     MAKELPARAM(static_cast<std::uint32_t>(repeat) & 0xFFFF, static_cast<std::uint32_t>(flags) & 0xFFFF));
            return;
    }
}

void ChartMouse(HWND hwnd, ChartState& s, UINT message, int x, int y, WPARAM keys) {
    const LPARAM at = MAKELPARAM(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    switch (message) {
        case WM_LBUTTONDOWN: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            const int border = PieBordersDraggable(s) ? DraggableBorderAt(hwnd, s, x, y) : -1;
            if (border >= 0)
                BeginBorderDrag(hwnd, s, border);
            else if (Selecting(s))
                SelectAt(hwnd, s, x);
            ToParent(hwnd, WM_LBUTTONDOWN, keys, at);
            return;
        }
        case WM_MOUSEMOVE:
            if (GetCapture() == hwnd && PieBordersDraggable(s)) MoveBorderDrag(hwnd, s, x, y);
            return;
        case WM_LBUTTONUP:
            if (GetCapture() == hwnd && PieBordersDraggable(s)) DropBorderDrag(hwnd, s, x, y);
            ToParent(hwnd, WM_LBUTTONUP, keys, at);
            return;
        default:
            return;
    }
}

bool ChartSetCursor(HWND hwnd, ChartState& s, int /*x*/, int /*y*/) {
    POINT p;
    if (!GetCursorPos(&p) || !ScreenToClient(hwnd, &p)) return false;
    if (IsFlatType(s.ChartType()) && p.y >= s.OriginY) {
        SetCursor(reinterpret_cast<HCURSOR>(GetClassSlot(hwnd, kLabelCursorSlot)));
        return true;
    }
    if (PieBordersDraggable(s) && DraggableBorderAt(hwnd, s, p.x, p.y) >= 0) {
        SetCursor(reinterpret_cast<HCURSOR>(GetClassSlot(hwnd, kDragCursorSlot)));
        return true;
    }
    return false;
}

void ChartSetFocus(HWND hwnd, ChartState& s) {
    if ((s.Definition.Styles & CHF_SELECTION) == 0) return;
    CreateCaret(hwnd, HBITMAP(), 3, s.LabelLineHeight);
    // The one rule of "in view" holds here too: a row one past the last in view is not shown.
    if (Selecting(s) && s.SelectedRow >= 0 && SelectedRowInView(s)) ReportSelection(hwnd, s, s.SelectedRow - s.FirstRow);
}

void ChartKillFocus(HWND /*hwnd*/, ChartState& s) {
    if ((s.Definition.Styles & CHF_SELECTION) != 0) DestroyCaret();
}

}  // namespace controls
