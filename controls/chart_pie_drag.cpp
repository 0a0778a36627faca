// Dragging the borders of a flat pie: the border under the pointer, the rubber line that follows
// it between the neighbouring borders, and the values of the two slices at the border exchanged
// when it is dropped.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "controls/chart_geometry.h"
#include "controls/chart_interaction.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;
namespace gdi = platform::gdi;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2 * kPi;
// Angles and shares closer than this are equal: the slice angles are sums of fractions of the
// turn, so a pointer on a neighbour's border or a share of a whole value may miss by a rounding.
constexpr double kSlack = 1e-9;

int SliceCount(const ChartState& s) {
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(s.SeriesCount(), 0)), s.SliceAngles.size()));
}

POINT Centre(const ChartState& s) {
    const ChartDefinition& d = s.Definition;
    return POINT{s.OriginX + d.CategoryAxis.Count * s.CellWidth / 2, s.OriginY - d.ValueAxis.Count * s.CellHeight / 2};
}

POINT EndAt(const ChartState& s, double angle) {
    const POINT c = Centre(s);
    const int r = s.PieRadius;
    return POINT{c.x + TruncToInt(std::cos(angle) * r), c.y - TruncToInt(std::sin(angle) * r)};
}

double BorderAngle(const ChartState& s, int border) { return s.SliceAngles[static_cast<std::size_t>(border)]; }

// The end of the border that closes slice `border`; the last one lies at angle 0.
POINT BorderEnd(const ChartState& s, int border) {
    return border == SliceCount(s) - 1 ? EndAt(s, 0.0) : EndAt(s, BorderAngle(s, border));
}

// The pointer's angle about the centre, from 0 to just under a full turn, y upwards.
double PointerAngle(const ChartState& s, int x, int y) {
    const POINT c = Centre(s);
    const double dx = x - c.x, dy = c.y - y;
    if (dx == 0) return dy >= 0 ? kPi / 2 : 3 * kPi / 2;
    double a = std::atan2(dy, dx);
    if (a < 0) a += kTurn;
    return a >= kTurn ? 0.0 : a;
}

// The pointer's angle held between the neighbouring borders; outside them the line stays where
// it was drawn last.
double ConstrainedAngle(const ChartState& s, int x, int y) {
    const int n = SliceCount(s);
    const int i = s.DragBorder;
    const double a = PointerAngle(s, x, y);
    bool inside;
    const auto within = [a](double low, double high) { return a >= low - kSlack && a <= high + kSlack; };
    if (i == 0)
        inside = within(0, BorderAngle(s, 1));
    else if (i == n - 1)
        inside = within(BorderAngle(s, n - 2), kTurn) || within(0, BorderAngle(s, 0));
    else
        inside = within(BorderAngle(s, i - 1), BorderAngle(s, i + 1));
    return inside ? a : s.DragStartAngle;
}

// The rubber line at `angle`, drawn with the not-XOR mix: drawn twice it leaves no trace.
void RubberLine(HWND hwnd, const ChartState& s, double angle) {
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    const int old_mix = dc->SetROP2(gdi::R2_NOTXORPEN);
    const gdi::Pen old_pen = dc->Select(gdi::Pen::From(gdi::GetStockObject(gdi::BLACK_PEN)));
    const POINT c = Centre(s), e = EndAt(s, angle);
    dc->MoveTo(c.x, c.y);
    dc->LineTo(e.x, e.y);
    if (old_pen) dc->Select(old_pen);
    dc->SetROP2(old_mix);
    ReleaseDC(hwnd, dc);
}

// The values of the row shown, read and written in the value type.
class PieValues {
public:
    explicit PieValues(const ChartState& s)
        : s_(s), record_(RowRecordSize(s.Definition.ValueType, s.SeriesCount()), 0) {}

    bool Read() {
        const std::int64_t at = Position();
        return at >= 0 && at <= UINT32_MAX &&
               RecordArrayGet(s_.Rows, record_.data(), static_cast<std::uint32_t>(at)) == kStoreDone;
    }
    bool Write() {
        const std::int64_t at = Position();
        return at >= 0 && at <= UINT32_MAX &&
               RecordArraySet(s_.Rows, record_.data(), static_cast<std::uint32_t>(at)) == kStoreDone;
    }
    double Get(int series) const {
        if (s_.IsDouble()) {
            double v;
            std::memcpy(&v, Field(series), sizeof v);
            return v;
        }
        std::int32_t v;
        std::memcpy(&v, Field(series), sizeof v);
        return v;
    }
    void Set(int series, double value) {
        if (s_.IsDouble()) {
            std::memcpy(Field(series), &value, sizeof value);
            return;
        }
        const std::int32_t v = TruncToInt(value);
        std::memcpy(Field(series), &v, sizeof v);
    }

private:
    std::int64_t Position() const { return std::int64_t{s_.FirstRow} - (s_.Strip() ? s_.FirstStored : 0); }
    std::uint8_t* Field(int series) { return record_.data() + s_.ValueSize() * (1 + series); }
    const std::uint8_t* Field(int series) const { return record_.data() + s_.ValueSize() * (1 + series); }

    const ChartState& s_;
    std::vector<std::uint8_t> record_;
};

// The two slices at border `i` exchange the share of the turn from the border's angle to `g`.
bool ExchangeValues(const ChartState& s, PieValues& values, int i, double g) {
    const int n = SliceCount(s);
    const int next = i == n - 1 ? 0 : i + 1;
    double sum = 0;
    for (int k = 0; k < s.SeriesCount(); ++k) sum += std::fabs(values.Get(k));
    const double own = std::fabs(values.Get(i)), other = std::fabs(values.Get(next));
    double d;
    if (i == n - 1 && !(g > BorderAngle(s, i - 1) && g <= kTurn))
        d = sum * g / kTurn;
    else
        d = sum * (g - BorderAngle(s, i)) / kTurn;
    d = std::clamp(d, -own, other);
    if (!s.IsDouble()) d = std::clamp(std::trunc(d + std::copysign(kSlack, d)), -own, other);
    values.Set(i, own + d);
    values.Set(next, other - d);
    return true;
}

}  // namespace

bool PieBordersDraggable(const ChartState& s) {
    return s.ChartType() == 38 && s.PieStyle == 2 && SliceCount(s) >= 2;
}

int DraggableBorderAt(HWND hwnd, ChartState& s, int x, int y) {
    if (!PieBordersDraggable(s) || s.PieRadius <= 0) return -1;
    for (int i = 0; i < SliceCount(s); ++i) {
        const POINT e = BorderEnd(s, i);
        if (x < e.x - 3 || x >= e.x + 3 || y < e.y - 3 || y >= e.y + 3) continue;
        const int answer = s.Definition.Callback != nullptr ? s.Definition.Callback(hwnd, CHC_CANDRAG, i, 0, 0) : 0;
        return answer == 0 ? i : -1;
    }
    return -1;
}

void BeginBorderDrag(HWND hwnd, ChartState& s, int border) {
    s.DragBorder = border;
    s.DragStartAngle = BorderAngle(s, border);
    RubberLine(hwnd, s, s.DragStartAngle);
    SetCapture(hwnd);
}

void MoveBorderDrag(HWND hwnd, ChartState& s, int x, int y) {
    if (s.DragBorder < 0 || s.DragBorder >= SliceCount(s)) return;
    const double angle = ConstrainedAngle(s, x, y);
    if (angle == s.DragStartAngle) return;
    RubberLine(hwnd, s, s.DragStartAngle);
    RubberLine(hwnd, s, angle);
    s.DragStartAngle = angle;
}

void DropBorderDrag(HWND hwnd, ChartState& s, int x, int y) {
    ReleaseCapture();
    const int i = s.DragBorder;
    if (i >= 0 && i < SliceCount(s)) {
        RubberLine(hwnd, s, s.DragStartAngle);
        const double g = ConstrainedAngle(s, x, y);
        PieValues values(s);
        if (g != BorderAngle(s, i) && values.Read() && ExchangeValues(s, values, i, g)) {
            const int answer = s.Definition.Callback != nullptr ? s.Definition.Callback(hwnd, CHC_DRAGGED, i, 0, 0) : 0;
            if (answer == 0 && values.Write()) RepaintChart(hwnd);
        }
    }
    s.DragStartAngle = 0;
    s.DragBorder = -1;
}

}  // namespace controls
