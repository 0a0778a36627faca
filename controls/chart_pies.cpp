// Both pies of the chart: the flat pie (type 38) and the tilted pie with side faces (type 10),
// one slice per series from the first row in view, and the slice labels they share.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/chart_drawers.h"
#include "controls/chart_labels.h"
#include "controls/chart_panels.h"
#include "controls/chart_text_plan.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;
constexpr double kHalfPi = 1.57079632675;
constexpr double kThreeHalvesPi = 4.71238898025;

// The magnitudes of the first row in view and their sum; a row that cannot be read counts as a
// row of zeros.
struct PieRow {
    std::vector<double> values;
    double sum = 0;
};

PieRow ReadPieRow(const ChartState& s) {
    PieRow row;
    const int n = std::max(s.SeriesCount(), 0);
    row.values.assign(static_cast<std::size_t>(n), 0.0);
    RowReader reader(s);
    if (!reader.Read(s.FirstRow)) return row;
    if (s.IsDouble()) {
        for (int i = 0; i < n; ++i) row.values[static_cast<std::size_t>(i)] = std::fabs(reader.Value(i));
        for (double v : row.values) row.sum += v;
    } else {
        std::int64_t sum = 0;
        for (int i = 0; i < n; ++i) {
            const std::int64_t v = std::llabs(reader.IntValue(i));
            row.values[static_cast<std::size_t>(i)] = static_cast<double>(v);
            sum += v;
        }
        row.sum = static_cast<double>(sum);
    }
    return row;
}

// The end angle of every slice into SliceAngles.
void SetSliceAngles(ChartState& s, const PieRow& row) {
    s.SliceAngles.resize(row.values.size());
    double a0 = 0;
    for (std::size_t i = 0; i < row.values.size(); ++i) {
        const double f = row.values[i] / row.sum;
        const double a1 = a0 + 2 * kPi * f;
        s.SliceAngles[i] = a1;
        a0 = a1;
    }
}

double StartAngle(const ChartState& s, int i) { return i == 0 ? 0.0 : s.SliceAngles[static_cast<std::size_t>(i - 1)]; }
double EndAngle(const ChartState& s, int i) { return s.SliceAngles[static_cast<std::size_t>(i)]; }

int ExplodeOf(const ChartState& s, int i) {
    const std::size_t at = static_cast<std::size_t>(i);
    return at < s.Exploded.size() ? s.Exploded[at] : 0;
}

// The slice's explode offset along its middle angle.
Point ExplodeOffset(const ChartState& s, int i, double mid) {
    const int e = ExplodeOf(s, i) * s.PieRadius / 10;
    return {TruncToInt(std::cos(mid) * e), -TruncToInt(std::sin(mid) * e)};
}

// The polygon that holds a slice's part of the box top..bottom about the centre, before it is
// ANDed with the ellipse.
std::vector<Point> SlicePolygon(Point centre, Point start, Point end, double a0, double a1, int left, int top,
                                int bottom) {
    if (a0 > kPi) return {centre, start, {start.x, bottom}, {end.x, bottom}, end};
    if (a1 <= kPi) return {centre, start, {start.x, top}, {end.x, top}, end};
    return {centre, start, {start.x, top}, {left, top}, {left, bottom}, {end.x, bottom}, end};
}

// The polygon ANDed with an ellipse, filled with the brush; false when a region cannot be made.
bool FillSlice(HDC dc, const std::vector<Point>& polygon, const Rect& ellipse, Brush brush) {
    const Region shape = CreatePolygonRgn(polygon, WINDING);
    const Region disc = CreateEllipticRgn(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
    bool ok = shape && disc && CombineRgn(shape, shape, disc, RGN_AND) != ERROR;
    if (ok && brush) dc->FillRgn(shape, brush);
    if (shape) DeleteObject(shape);
    if (disc) DeleteObject(disc);
    return ok;
}

void Line(HDC dc, Point a, Point b) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
}

const SeriesStyle& StyleOf(const ChartState& s, int i) { return s.SeriesStyles[static_cast<std::size_t>(i)]; }

}  // namespace

void DrawFlatPie(HWND hwnd, HDC dc, ChartState& s, const RECT& /*client*/) {
    if (dc == nullptr || s.Degradation >= 2) return;
    const PieRow row = ReadPieRow(s);
    if (row.sum == 0) return;
    const ChartDefinition& d = s.Definition;
    const int cx = s.OriginX + d.CategoryAxis.Count * s.CellWidth / 2;
    const int cy = s.OriginY - d.ValueAxis.Count * s.CellHeight / 2;
    const int r = std::min(d.CategoryAxis.Count * s.CellWidth, d.ValueAxis.Count * s.CellHeight) / 3;
    s.PieRadius = r;
    SetSliceAngles(s, row);
    for (int i = 0; i < static_cast<int>(row.values.size()); ++i) {
        const double a0 = StartAngle(s, i), a1 = EndAngle(s, i);
        if (a1 == a0) continue;
        const Point off = ExplodeOffset(s, i, (a0 + a1) / 2);
        const Point centre{cx + off.x, cy + off.y};
        const Point start{centre.x + TruncToInt(std::cos(a0) * r), centre.y - TruncToInt(std::sin(a0) * r)};
        const Point end{centre.x + TruncToInt(std::cos(a1) * r), centre.y - TruncToInt(std::sin(a1) * r)};
        const Rect circle{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
        if (!FillSlice(dc, SlicePolygon(centre, start, end, a0, a1, centre.x - r, centre.y - r, centre.y + r), circle,
                       StyleOf(s, i).FrontBrush))
            continue;
        Line(dc, centre, start);
        Line(dc, centre, end);
        dc->Arc(circle.left, circle.top, circle.right, circle.bottom, start.x, start.y, end.x, end.y);
    }
    if (s.PieLabels != 0) DrawPieLabels(hwnd, dc, s, cx, cy);
}

namespace {

// One paint of the tilted pie: its measures and the drawing of one slice.
class TiltedPie {
public:
    TiltedPie(HDC dc, ChartState& s) : dc_(dc), s_(s), n_(s.SeriesCount()) {
        const ChartDefinition& d = s.Definition;
        r_ = std::min(d.CategoryAxis.Count * s.CellWidth, d.ValueAxis.Count * s.CellHeight) * 4 / 5;
        t_ = s.PieStyle == 1 ? r_ / 8 : r_ / 5;
        k_ = std::cos(0.785398163375);
        // One series takes 1 for n - 1: its only slice stands 3T high.
        steps_ = 200 / std::max(n_ - 1, 1);
    }

    int Radius() const { return r_; }
    int Thickness() const { return t_; }

    // trunc(T x (3 - (200 / (n - 1) x i) / 100)), the step in integers.
    int SteppedHeight(int i) const { return TruncToInt(t_ * (3 - static_cast<double>(steps_ * i) / 100)); }
    int Height(int i) const { return s_.PieStyle == 1 ? SteppedHeight(i) : t_; }

    void Slice(int i, bool last_step) {
        const double a0 = StartAngle(s_, i), a1 = EndAngle(s_, i);
        if (a1 == a0) return;
        const SeriesStyle& style = StyleOf(s_, i);
        const int h = Height(i);
        const Point off = ExplodeOffset(s_, i, (a0 + a1) / 2);
        const int ox = s_.OriginX + off.x, oy = s_.OriginY + off.y;
        const auto disc = [&](double a, int y) {
            const int x = TruncToInt(std::cos(a) * r_), z = TruncToInt(std::sin(a) * r_);
            return Point{ox + x, oy - TruncToInt(k_ * z + y)};
        };
        const Point start = disc(a0, h);
        const Point end = i == n_ - 1 ? Point{ox + r_, oy - h} : disc(a1, h);
        const Rect top{ox - r_, oy - TruncToInt(k_ * r_ + h), ox + r_, oy - TruncToInt(h - k_ * r_)};
        const Rect base{ox - r_, oy - TruncToInt(k_ * r_), ox + r_, oy - TruncToInt(-k_ * r_)};
        const Point top_centre{ox, oy - h}, base_centre{ox, oy};

        // The rim of a slice that reaches the front half.
        if (a1 > kPi) {
            const bool back_start = a0 < kPi;
            const Region band = CreateRectRgn(ox - r_, oy - h, ox + r_, base.bottom);
            const Region top_disc = CreateEllipticRgn(top.left, top.top, top.right, top.bottom);
            const Region lower = CreateRectRgn(ox - r_, oy, ox + r_, base.bottom);
            const Region base_disc = CreateEllipticRgn(base.left, base.top, base.right, base.bottom);
            const Region cut = CreateRectRgn(back_start ? ox - r_ + 1 : start.x, oy - h, end.x, base.bottom);
            if (band && top_disc && lower && base_disc && cut) {
                CombineRgn(band, band, top_disc, RGN_DIFF);
                CombineRgn(lower, lower, base_disc, RGN_DIFF);
                CombineRgn(band, band, lower, RGN_DIFF);
                CombineRgn(band, band, cut, RGN_AND);
                if (style.SideBrush) dc_->FillRgn(band, style.SideBrush);
            }
            for (Region rgn : {band, top_disc, lower, base_disc, cut})
                if (rgn) DeleteObject(rgn);
            Line(dc_, {end.x - 1, end.y}, {end.x - 1, end.y + (base.bottom - top.bottom)});
            const Point from = back_start ? Point{ox - r_, oy - h} : start;
            Line(dc_, from, {from.x, from.y + h});
        }

        // The top face and its arc.
        FillSlice(dc_, SlicePolygon(top_centre, start, end, a0, a1, ox - r_, top.top, top.bottom), top, style.FrontBrush);
        if (start != end) dc_->Arc(top.left, top.top, top.right, top.bottom, start.x, start.y, end.x, end.y);

        // The cut faces along the start and the end edge, where they face the viewer.
        const Brush old = style.TopBrush ? dc_->Select(style.TopBrush) : Brush();
        if (!last_step) {
            if (a0 < kHalfPi || a0 > kThreeHalvesPi) {
                const Point face[4] = {start, {start.x, start.y + h}, base_centre, top_centre};
                dc_->Polygon(face);
            } else {
                Line(dc_, top_centre, start);
            }
        }
        if (a1 > kHalfPi && a1 < kThreeHalvesPi) {
            const Point face[4] = {{end.x - 1, end.y}, {end.x - 1, end.y + h}, base_centre, top_centre};
            dc_->Polygon(face);
        } else {
            Line(dc_, top_centre, end);
        }
        if (old) dc_->Select(old);

        // The base outline under the front part.
        if (a1 > kPi) {
            const Point under_end{end.x, end.y + h};
            if (a0 >= kPi) {
                if (a1 - a0 >= 0.1)
                    dc_->Arc(base.left, base.top, base.right, base.bottom, start.x, start.y + h, under_end.x, under_end.y);
            } else if (a1 - kPi >= 0.1) {
                dc_->Arc(base.left, base.top, base.right, base.bottom, ox - r_, oy, under_end.x, under_end.y);
            }
        }
    }

private:
    HDC dc_;
    ChartState& s_;
    int n_;
    int r_ = 0;
    int t_ = 0;
    double k_ = 0;
    int steps_ = 0;
};

int Wrap(int i, int n) { return ((i % n) + n) % n; }

}  // namespace

void DrawProjectedPie(HWND hwnd, HDC dc, ChartState& s, const RECT& client) {
    if (dc == nullptr || s.Degradation >= 2) return;
    const PieRow row = ReadPieRow(s);
    if (row.sum == 0) return;
    const int n = s.SeriesCount();
    TiltedPie pie(dc, s);
    s.PieRadius = pie.Radius();
    SetSliceAngles(s, row);
    int h = -1, g = -1;
    for (int i = 0; i < n; ++i) {
        if (h < 0 && StartAngle(s, i) > kHalfPi) h = i;
        if (g < 0 && EndAngle(s, i) > kThreeHalvesPi) g = i;
    }
    if (g < 0) g = n - 1;
    const int saved = dc->SaveDC();
    if (h < 0 || g < h) {
        // From g down, around, and g once more: its front rim over the neighbours drawn after it.
        for (int step = 0; step < n; ++step) pie.Slice(Wrap(g - step, n), false);
        dc->ExcludeClipRect(client.left, client.top, client.right, s.OriginY - pie.SteppedHeight(g) - 1);
        pie.Slice(g, true);
    } else {
        int steps = 0;
        for (int i = h - 1;; --i) {
            pie.Slice(Wrap(i, n), false);
            ++steps;
            if (Wrap(i, n) == g || steps == n) break;
        }
        for (int i = h; steps < n; ++i, ++steps) pie.Slice(Wrap(i, n), false);
    }
    dc->RestoreDC(saved);
    if (s.PieLabels != 0) DrawPieLabels(hwnd, dc, s, s.OriginX, s.OriginY - pie.Thickness());
}

namespace {

Rect CentredRect(int x, int y, const Size& size) {
    return Rect{x - size.cx / 2, y - size.cy / 2, x - size.cx / 2 + size.cx, y - size.cy / 2 + size.cy};
}

// Whether a label's rectangle lies in the window and meets no box already taken.
bool LabelFits(const Rect& rect, const RECT& client, const std::vector<TextBox>& taken) {
    const TextBox box = RectBox(rect);
    if (!BoxInside(box, client)) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const TextBox& t) { return BoxesMeet(box, t); });
}

// Whether a label's rectangle keeps 4 pixels off a pie of `reach` about (cx, cy), its disc
// squashed by `squash` and `thickness` deep below it.
bool ClearOfPie(const Rect& rect, int cx, int cy, int reach, double squash, int thickness) {
    for (const int depth : {0, thickness}) {
        const double nx = std::clamp(cx, rect.left, rect.right), ny = std::clamp(cy + depth, rect.top, rect.bottom);
        if (std::hypot(nx - cx, (ny - cy - depth) / squash) < reach + 4) return false;
    }
    // Between the top face and the base the rim stands as wide as the pie.
    return thickness == 0 || rect.bottom <= cy || rect.top >= cy + thickness || rect.right <= cx - reach - 4 ||
           rect.left >= cx + reach + 4;
}

// A line from `from` to the nearest point of `rect`, in a pen of the text colour.
void LeaderLine(HDC dc, const ChartState& s, Point from, const Rect& rect) {
    const Point to{std::clamp(from.x, rect.left, rect.right - 1), std::clamp(from.y, rect.top, rect.bottom - 1)};
    const Pen pen = CreatePen(PS_SOLID, 1, s.TextColor);
    if (!pen) return;
    const Pen old = dc->Select(pen);
    Line(dc, from, to);
    dc->Select(old);
    ChartDeleteObject(pen);
}

}  // namespace

void DrawPieLabels(HWND hwnd, HDC dc, ChartState& s, int cx, int cy) {
    if (dc == nullptr) return;
    const int n = s.SeriesCount();
    if (static_cast<int>(s.SliceAngles.size()) < n) return;
    const bool tilted = s.ChartType() == 10;
    const int r = s.PieRadius;
    const double d = s.PieLabelDistance > 0 ? s.PieLabelDistance * r : static_cast<double>(r / 2);
    const double squash = tilted ? std::cos(0.785398163375) : 1.0;
    // How far the pie reaches from the labels' centre: its radius and the most a slice moves out,
    // and for the tilted pie the height of its highest slice below the top face.
    int most_exploded = 0;
    for (int i = 0; i < n; ++i) most_exploded = std::max(most_exploded, ExplodeOf(s, i));
    const int reach = r + most_exploded * r / 10;
    const int thickness = !tilted ? 0 : s.PieStyle == 1 ? 3 * r / 8 : r / 5;
    // What the labels keep clear of: the legend and the title drawn after the pie, and the labels
    // placed before them.
    std::vector<TextBox> taken;
    {
        RECT legend, title;
        bool has_legend = false, has_title = false;
        ChartPanelsToCome(hwnd, dc, s, &legend, &has_legend, &title, &has_title);
        if (has_legend) taken.push_back(RectBox(legend));
        if (has_title) taken.push_back(RectBox(title));
    }
    RECT client;
    platform::ui::GetClientRect(hwnd, &client);
    const Font font = CreateFontIndirect(s.LabelFont);
    if (!font) return;
    const Font old_font = dc->Select(font);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF old_colour = dc->SetTextColor(s.TextColor);
    for (int i = 0; i < n; ++i) {
        const double a0 = StartAngle(s, i), a1 = EndAngle(s, i);
        if (!(a1 > a0)) continue;
        std::string text;
        if ((s.PieLabels & 2) != 0) {
            char label[kChartTextSize];
            const int length = ChartLabelText(hwnd, s, kSeriesAxis, i, label);
            text.assign(label, static_cast<std::size_t>(std::max(length, 0)));
        }
        if ((s.PieLabels & 1) != 0) {
            char number[kChartTextSize * 2];
            ChartFormatNumber((a1 - a0) / kTwoPi * 100, s, number);
            text += " " + std::string(number) + "%";
        }
        const double mid = (a0 + a1) / 2;
        Point off = ExplodeOffset(s, i, mid);
        if (tilted && s.PieStyle == 1 && n > 1) off.y -= TruncToInt(r / 8.0 * (2 - i * 2.0 / (n - 1)));
        Size size;
        if (!text.empty()) dc->GetTextExtentPoint32(text, &size);
        const auto along = [&](double distance) {
            return Point{cx + TruncToInt(std::cos(mid) * distance) + off.x,
                         cy + off.y - TruncToInt(std::sin(mid) * distance * squash)};
        };
        // A label stands on its slice only where the slice is at least a line of text wide
        // across its middle line: a thin slice's label would lie over its neighbours' colours
        // and edges.
        const auto slice_holds = [&](double distance) {
            return a1 - a0 >= kPi || 2 * distance * std::sin((a1 - a0) / 2) >= size.cy;
        };
        const Point at = along(d);
        Rect rect = CentredRect(at.x, at.y, size);
        bool placed = slice_holds(d) && LabelFits(rect, client, taken);
        bool off_slice = false;
        // A label that meets another one, the legend or the title, leaves the window or finds its
        // slice too thin moves outward along its slice's middle angle, half a line at a time: on
        // its slice while it can, else wholly off the pie, where a line leads to it.
        const int step = std::max(2, size.cy / 2);
        for (double distance = d + step; !placed; distance += step) {
            const Point p = along(distance);
            rect = CentredRect(p.x, p.y, size);
            if (!BoxInside(RectBox(rect), client)) break;
            off_slice = distance > r;
            placed = LabelFits(rect, client, taken) &&
                     (off_slice ? ClearOfPie(rect, cx, cy, reach, squash, thickness) : slice_holds(distance));
        }
        // Else it stands in a column beside the pie on its slice's side, stacked above or below
        // the labels already there.
        if (!placed) {
            const Point rim = along(r);
            const int left = std::cos(mid) >= 0 ? cx + off.x + r + 6 : cx + off.x - r - 6 - size.cx;
            for (int k = 0; k <= 2 * (client.bottom - client.top) / std::max(1, size.cy + 1) && !placed; ++k) {
                const int shift = (k + 1) / 2 * (size.cy + 1) * (k % 2 == 0 ? -1 : 1);
                rect = Rect{left, rim.y - size.cy / 2 + shift, left + size.cx, rim.y - size.cy / 2 + shift + size.cy};
                placed = LabelFits(rect, client, taken);
            }
            off_slice = true;
        }
        // A label with no room anywhere is left out rather than drawn over another text.
        if (!placed) continue;
        taken.push_back(RectBox(rect));
        if (off_slice) LeaderLine(dc, s, along(r), rect);
        dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    dc->SetTextColor(old_colour);
    dc->SetBkMode(old_mode);
    dc->Select(old_font);
    ChartDeleteObject(font);
}

}  // namespace controls
