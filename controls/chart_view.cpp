// Chart type switches, the view position with its projection origin, and the start of the
// view's turn.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "controls/chart_view.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;

namespace {

constexpr UINT_PTR kAnimationTimer = 100;
constexpr UINT kAnimationPeriodMs = 2000;
constexpr int kThreeDFrame = 2;

// Columns and rows of the 5 × 5 grid over the client area for view positions 0 to 7.
constexpr int kOriginColumn[8] = {1, 1, 1, 1, 2, 3, 3, 3};
constexpr int kOriginRow[8] = {3, 4, 4, 4, 4, 3, 2, 2};

bool CanTurn(const ChartState& s) {
    const int type = s.ChartType();
    return IsProjectedType(type) && type != 10 && (s.Definition.Styles & CHF_FILLPANELS) == 0 &&
           (s.PlotBorder & kThreeDFrame) == 0;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

void ResetScrolling(HWND hwnd, ChartState& s) {
    const int type = s.ChartType();
    const int count = s.Definition.CategoryAxis.Count;
    if (IsPieType(type)) {
        SetScrollRange(hwnd, SB_HORZ, 0, std::max(s.RowCount - 1, 0), false);
        s.FirstRow = s.LastRow = 0;
    } else {
        if (PlacesRowsByX(type)) {
            std::int64_t k = 0;
            if (StepsToLastRow(s, &k))
                SetScrollRange(hwnd, SB_HORZ, 0, ClampToInt(std::max<std::int64_t>(k - count + 1, 0)), false);
        } else {
            SetScrollRange(hwnd, SB_HORZ, 0, std::max(s.RowCount - count, 0), false);
        }
        // Before the first paint has counted the rows in view, the axis says how many there are.
        s.FirstRow = 0;
        s.LastRow = (s.ViewRowCount > 0 ? s.ViewRowCount : count) - 1;
    }
    SetScrollPos(hwnd, SB_HORZ, 0, false);
}

}  // namespace

bool StepsToLastRow(const ChartState& s, std::int64_t* steps) {
    const std::uint32_t stored = RecordArrayCount(s.Rows);
    if (stored == 0) return false;
    std::vector<std::uint8_t> record(RowRecordSize(s.Definition.ValueType, s.SeriesCount()));
    if (RecordArrayGet(s.Rows, record.data(), stored - 1) != kStoreDone) return false;
    const ChartAxis& axis = s.Definition.CategoryAxis;
    if (s.IsDouble()) {
        double x;
        std::memcpy(&x, record.data(), sizeof x);
        const double step = axis.Step.AsDouble();
        if (step == 0) return false;
        const double k = std::trunc((x - axis.Origin.AsDouble()) / step);
        if (!std::isfinite(k)) return false;
        *steps = static_cast<std::int64_t>(std::clamp(k, -2147483648.0, 2147483647.0));
        return true;
    }
    std::int32_t x;
    std::memcpy(&x, record.data(), sizeof x);
    const std::int64_t step = axis.Step.AsInt();
    if (step == 0) return false;
    *steps = (static_cast<std::int64_t>(x) - axis.Origin.AsInt()) / step;
    return true;
}

int SetChartType(HWND hwnd, ChartState& s, int type) {
    if (!IsKnownChartType(type) || (s.Strip() && PlacesRowsByX(type))) {
        s.Redraw = 1;
        return kChartBadArgument;
    }
    s.Redraw = 0;
    const int position = GetScrollPos(hwnd, SB_HORZ);
    ChartAxis& axis = s.Definition.CategoryAxis;
    if (PlacesRowsByX(s.ChartType()) && position != 0) {
        // These types scroll by moving the origin: move it back.
        if (s.IsDouble())
            axis.Origin = ChartNumber::FromDouble(axis.Origin.AsDouble() - position * axis.Step.AsDouble());
        else
            axis.Origin = ChartNumber::FromInt(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(axis.Origin.AsInt()) -
                static_cast<std::uint32_t>(position) * static_cast<std::uint32_t>(axis.Step.AsInt())));
    }
    s.Degradation = 0;
    s.Definition.ChartType = type;
    s.CanScroll = 0;
    if (s.AnimationPosition != -1 || s.AnimationRunning != 0) {
        s.AnimationPosition = -1;
        ChartAnimationStep(hwnd, s);
    }
    if (DataSuffice(s))
        ResetScrolling(hwnd, s);
    else
        s.Degradation = 3;
    s.Redraw = 1;
    return kChartDone;
}

namespace {

void PlaceOriginFor(HWND hwnd, ChartState& s, int view) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int position = std::clamp(view, 0, 7);
    if ((s.Definition.Styles & CHF_MOVEORIGIN) == 0) {
        s.OriginX = client.left + client.Width() / 2;
        s.OriginY = client.top + client.Height() / 2;
    } else {
        s.OriginX = client.left + (client.Width() / 5) * kOriginColumn[position];
        s.OriginY = client.top + (client.Height() / 5) * kOriginRow[position] - 10;
    }
}

}  // namespace

void PlaceViewOrigin(HWND hwnd, ChartState& s) { PlaceOriginFor(hwnd, s, s.ViewPosition); }

void SetViewAngle(HWND hwnd, ChartState& s, int degrees) {
    if (!CanTurn(s)) return;
    s.ViewPosition = std::clamp(degrees / 45, 0, 7);
    s.ViewTilt = 0;
    PlaceViewOrigin(hwnd, s);
    RepaintChart(hwnd);
}

int StartAnimation(HWND hwnd, ChartState& s) {
    if (!CanTurn(s)) return kChartDone;
    s.AnimationRunning = 1;
    if (s.Definition.HostClock == 0 && SetTimer(hwnd, kAnimationTimer, kAnimationPeriodMs) == 0) {
        s.AnimationRunning = 0;
        s.AnimationPosition = -1;
        return kChartNoTimer;
    }
    s.AnimationPosition = s.ViewPosition == 0 ? 1 : 0;
    return kChartDone;
}

void ChartAnimationStep(HWND hwnd, ChartState& s) {
    const bool own_timer = s.Definition.HostClock == 0;
    if (s.AnimationPosition >= 0 && s.AnimationPosition <= 7) {
        // The paint draws from AnimationPosition while it is not -1.
        PlaceOriginFor(hwnd, s, s.AnimationPosition);
        RepaintChart(hwnd);
        ++s.AnimationPosition;
        return;
    }
    if (s.AnimationPosition == 8) {
        // With the host's clock the turn stays armed until the host's next step ends it.
        if (own_timer) {
            KillTimer(hwnd, kAnimationTimer);
            s.AnimationRunning = 0;
        }
        s.ViewPosition = 0;
        s.ViewTilt = 0;
        s.AnimationPosition = -1;
        PlaceOriginFor(hwnd, s, 0);
        RepaintChart(hwnd);
        return;
    }
    if (s.AnimationPosition == -1 && s.AnimationRunning != 0) {
        if (own_timer) KillTimer(hwnd, kAnimationTimer);
        s.AnimationRunning = 0;
        s.ViewPosition = 0;
        s.ViewTilt = 0;
    }
}

}  // namespace controls
