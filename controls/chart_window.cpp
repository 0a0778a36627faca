// The chart window class: registration, the window procedure, and the life of a chart
// (creation, replacement, resizing, destruction).

#include <algorithm>
#include <map>

#include "controls/chart_control.h"
#include "controls/chart_export.h"
#include "controls/chart_input.h"
#include "controls/chart_paint.h"
#include "controls/chart_print.h"
#include "controls/chart_scroll.h"
#include "controls/chart_view.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;
namespace gdi = platform::gdi;

namespace {

constexpr int kStateSlot = 0;
constexpr UINT_PTR kAnimationTimer = 100;

int class_users = 0;
bool class_registered = false;

// The live charts by the address that window slot 0 holds; a slot value that names no live
// chart finds nothing.
std::map<LPARAM, std::shared_ptr<ChartState>>& LiveCharts() {
    static std::map<LPARAM, std::shared_ptr<ChartState>> charts;
    return charts;
}

LPARAM SlotValue(const ChartState* state) { return reinterpret_cast<LPARAM>(state); }

void Measure(HDC dc, std::int32_t* width, std::int32_t* height) {
    gdi::TEXTMETRIC tm;
    if (!dc->GetTextMetrics(&tm)) return;
    *width = tm.tmAveCharWidth;
    *height = tm.tmHeight + tm.tmExternalLeading;
}

void MeasureFont(HDC dc, const gdi::LOGFONT& font, std::int32_t* width, std::int32_t* height) {
    gdi::Font made = gdi::CreateFontIndirect(font);
    if (!made) return;
    gdi::Font old = dc->Select(made);
    Measure(dc, width, height);
    dc->Select(old);
    gdi::DeleteObject(made);
}

void SetStripScrolling(HWND hwnd, ChartState& s) {
    const ChartDefinition& d = s.Definition;
    if (!s.Strip()) {
        SetScrollRange(hwnd, SB_HORZ, 0, 0, false);
        SetScrollPos(hwnd, SB_HORZ, 0, false);
        return;
    }
    if (IsPieType(d.ChartType)) {
        SetScrollRange(hwnd, SB_HORZ, 0, std::max(d.StripRowCount - 1, 0), false);
        s.FirstRow = d.StripFirstRow;
        s.LastRow = s.FirstRow + 5;
    } else {
        SetScrollRange(hwnd, SB_HORZ, 0, std::max(d.StripRowCount - d.CategoryAxis.Count, 0), false);
        s.FirstRow = d.StripFirstRow;
        s.LastRow = s.FirstRow + d.CategoryAxis.Count - 1;
    }
    SetScrollPos(hwnd, SB_HORZ, d.StripFirstRow, false);
    ScrollChartToThumb(hwnd, s, d.StripFirstRow);
}

void SizeChart(HWND hwnd, ChartState& s) {
    s.Degradation = 0;
    if (DataSuffice(s)) {
        RepaintChart(hwnd);
        return;
    }
    s.Degradation = 3;
}

}  // namespace

void MeasureChartFonts(HDC dc, ChartState& s) {
    std::int32_t width = 0, height = 0;
    Measure(dc, &width, &height);
    s.TitleCharWidth = s.AxisTitleCharWidth = s.LabelCharWidth = width;
    s.TitleLineHeight = s.AxisTitleLineHeight = s.LabelLineHeight = height;
    MeasureFont(dc, s.TitleFont, &s.TitleCharWidth, &s.TitleLineHeight);
    MeasureFont(dc, s.AxisTitleFont, &s.AxisTitleCharWidth, &s.AxisTitleLineHeight);
    MeasureFont(dc, s.LabelFont, &s.LabelCharWidth, &s.LabelLineHeight);
}

std::shared_ptr<ChartState> ChartOf(HWND hwnd) {
    const LPARAM slot = GetWindowSlot(hwnd, kStateSlot);
    if (slot == 0) return nullptr;
    auto it = LiveCharts().find(slot);
    return it != LiveCharts().end() ? it->second : nullptr;
}

void RepaintChart(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, true);
    UpdateWindow(hwnd);
}

std::int32_t StripCapacityFor(std::uint64_t store_bytes, std::uint32_t record_size) {
    if (record_size == 0) return 0;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(store_bytes / record_size, kStripCapacityCap));
}

LRESULT CreateChart(HWND hwnd, const ChartDefinition* definition) {
    if (!IsWindow(hwnd) || definition == nullptr) return kChartBadArgument;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return kChartBadArgument;
    FreeChart(hwnd);
    const ChartDefinition& d = *definition;
    const auto finish = [&](LRESULT result) {
        ReleaseDC(hwnd, dc);
        return result;
    };
    if (d.SeriesCount < 0 || (d.ValueType != kValueInt && d.ValueType != kValueLong && d.ValueType != kValueDouble) ||
        ((d.Styles & CHF_STRIP) != 0 && PlacesRowsByX(d.ChartType)))
        return finish(kChartBadArgument);
    // A record size that does not fit 32 bits cannot be held: as out of memory.
    if (d.SeriesCount > (0x7FFFFFFF - 58) / 8) return finish(kChartNotDone);
    std::shared_ptr<ChartState> state = NewChartState(d);
    if (state == nullptr) return finish(kChartNotDone);
    ChartState& s = *state;
    const std::uint32_t record_size = RowRecordSize(d.ValueType, d.SeriesCount);
    if (s.Strip()) s.StripCapacity = StripCapacityFor(static_cast<std::uint32_t>(d.StripStoreBytes), record_size);
    const auto limit = static_cast<std::uint32_t>(s.Strip() ? s.StripCapacity : kChartRowLimit);
    if (RecordArrayCreate(kRecordArrayInOrder, record_size, limit, kChartRowLimit, &s.Rows) != kStoreDone)
        return finish(kChartNotDone);
    if (s.Strip()) s.RowCount = d.StripRowCount;
    MeasureChartFonts(dc, s);
    if ((d.SeriesAxis.LabelKind & 0xF) == 3) CopySeriesNames(s, d.SeriesAxis.Texts);
    // The chart is not attached yet: a message sent from inside the strip refill finds none.
    SetStripScrolling(hwnd, s);
    SetDefaultSeriesStyles(s);
    // A callback of the old chart may have defined one meanwhile: this one replaces it.
    FreeChart(hwnd);
    LiveCharts()[SlotValue(&s)] = state;
    SetWindowSlot(hwnd, kStateSlot, SlotValue(&s));
    return finish(kChartDone);
}

void FreeChart(HWND hwnd) {
    std::shared_ptr<ChartState> state = ChartOf(hwnd);
    if (state == nullptr || state->Freeing) return;
    state->Freeing = true;
    if (state->Definition.Callback != nullptr) state->Definition.Callback(hwnd, CHC_DESTROY, 0, 0, 0);
    // The callback may have freed or replaced the chart itself.
    if (GetWindowSlot(hwnd, kStateSlot) == SlotValue(state.get())) SetWindowSlot(hwnd, kStateSlot, 0);
    if (LiveCharts().erase(SlotValue(state.get())) == 0) return;
    if (state->AnimationRunning != 0 && state->Definition.HostClock == 0) KillTimer(hwnd, kAnimationTimer);
    DeleteChartObjects(*state);
    RecordArrayDestroy(state->Rows);
    state->Rows = 0;
}

std::uint16_t RegisterChartClass(HINSTANCE instance, int flag) {
    ++class_users;
    if (instance == nullptr || flag != 0 || class_registered) return 0;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ChartWndProc;
    wc.class_slots = 2;
    wc.window_slots = 2;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kChartClassName;
    if (!RegisterClass(wc)) return 2;
    class_registered = true;
    return 0;
}

void ReleaseChartClass() {
    if (class_users > 0) --class_users;
}

int ChartClassUsers() { return class_users; }

LRESULT ChartWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    switch (message) {
        case WM_CREATE:
            SetWindowSlot(hwnd, kStateSlot, 0);
            return 0;
        case WM_DESTROY:
            FreeChart(hwnd);
            return 0;
        case CHM_CREATECHART:
            return CreateChart(hwnd, reinterpret_cast<const ChartDefinition*>(lparam));
        default:
            break;
    }
    std::shared_ptr<ChartState> state = ChartOf(hwnd);
    switch (message) {
        case WM_SIZE: {
            if (state == nullptr) break;
            HDC dc = GetDC(hwnd);
            if (dc == nullptr) break;
            ReleaseDC(hwnd, dc);
            SizeChart(hwnd, *state);
            if (state->Degradation == 3) break;
            return 0;
        }
        case WM_SETFOCUS:
            if (state != nullptr) ChartSetFocus(hwnd, *state);
            return 0;
        case WM_KILLFOCUS:
            if (state != nullptr) ChartKillFocus(hwnd, *state);
            return 0;
        case WM_PAINT:
            PaintChartWindow(hwnd, state.get());
            return 0;
        case WM_SETCURSOR:
            if (state != nullptr && WParamToHwnd(wparam) == hwnd && LOWORD(static_cast<std::uintptr_t>(lparam)) == HTCLIENT &&
                ChartSetCursor(hwnd, *state, 0, 0))
                return 0;
            break;
        case WM_KEYDOWN:
            if (state != nullptr)
                ChartKeyDown(hwnd, *state, static_cast<int>(wparam), LOWORD(static_cast<std::uintptr_t>(lparam)),
                             HIWORD(static_cast<std::uintptr_t>(lparam)));
            return 0;
        case WM_KEYUP:
        case WM_CHAR: {
            HWND parent = GetParent(hwnd);
            if (parent != nullptr && IsWindow(parent)) SendMessage(parent, message, wparam, lparam);
            return 0;
        }
        case WM_TIMER:
        case CHM_ANIMATESTEP:
            if (state != nullptr) ChartAnimationStep(hwnd, *state);
            return 0;
        case WM_HSCROLL:
            if (state != nullptr)
                ChartHScroll(hwnd, *state, LOWORD(wparam), static_cast<std::int16_t>(HIWORD(wparam)));
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (state != nullptr) ChartMouse(hwnd, *state, message, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam), wparam);
            return 0;
        case WM_COPY:
            return state != nullptr ? static_cast<std::uint16_t>(CopyChartToClipboard(hwnd, *state)) : kChartNotDone;
        case CHM_SETCHARTTYPE: {
            if (state == nullptr) return kChartBadArgument;
            const int answer = SetChartType(hwnd, *state, static_cast<int>(lparam));
            if (answer == kChartDone) RepaintChart(hwnd);
            return answer;
        }
        case CHM_SETVIEWANGLE:
            if (state != nullptr) SetViewAngle(hwnd, *state, static_cast<int>(lparam));
            return 0;
        case CHM_ANIMATE:
            return state != nullptr ? StartAnimation(hwnd, *state) : 0;
        case CHM_DRAWTODC:
            return state != nullptr ? DrawChartToDc(hwnd, *state, reinterpret_cast<HDC>(wparam)) : kChartNotDone;
        case CHM_PRINTDATA:
            return state != nullptr ? PrintChartData(hwnd, *state, reinterpret_cast<HDC>(wparam)) : kChartNotDone;
        default:
            if (HandleRowMessage(hwnd, message, wparam, lparam, &result)) return result;
            if (HandlePropertyMessage(hwnd, message, wparam, lparam, &result)) return result;
            break;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

}  // namespace controls
