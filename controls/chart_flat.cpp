// The flat chart types: bars and horizontal bars, lines with markers and high-low lines, and the
// combined area, bar and line types. They turn the corner points that the flat geometry placed
// in the scratch into polygons, lines and markers; a point (x, y) is drawn at (OriginX + x,
// OriginY - y).

#include <algorithm>
#include <span>
#include <vector>

#include "controls/chart_clip.h"
#include "controls/chart_drawers.h"

namespace controls {

using namespace platform::gdi;

namespace {

Pen StockPen(int which) { return Pen::From(GetStockObject(which)); }
Brush StockBrush(int which) { return Brush::From(GetStockObject(which)); }

// The pen and brush of the device context when a drawer starts, put back when it ends.
class KeepSelection {
public:
    explicit KeepSelection(HDC dc) : dc_(dc), pen_(dc->CurrentPen()), brush_(dc->CurrentBrush()) {}
    ~KeepSelection() {
        if (pen_) dc_->Select(pen_);
        if (brush_) dc_->Select(brush_);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    Pen pen() const { return pen_; }

private:
    HDC dc_;
    Pen pen_;
    Brush brush_;
};

class FlatPoints {
public:
    FlatPoints(const ChartState& s, const ChartScratch& scratch) : s_(s), scratch_(scratch) {}
    Point At(std::int64_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= scratch_.Points.size()) return {s_.OriginX, s_.OriginY};
        const WorldPoint& p = scratch_.Points[static_cast<std::size_t>(index)];
        return {ClampPixel(std::int64_t{s_.OriginX} + p.x), ClampPixel(std::int64_t{s_.OriginY} - p.y)};
    }
    void Polygon(HDC dc, std::int64_t cell) const {
        const Point corners[4] = {At(4 * cell), At(4 * cell + 1), At(4 * cell + 2), At(4 * cell + 3)};
        GuardedPolygon(dc, corners);
    }

private:
    const ChartState& s_;
    const ChartScratch& scratch_;
};

void Line(HDC dc, Point a, Point b) { GuardedLine(dc, a, b); }

const SeriesStyle& Style(const ChartState& s, int index) {
    return s.SeriesStyles[static_cast<std::size_t>(std::clamp(index, 0, s.StyleCount() - 1))];
}

Pen OutlineOr(const ChartState& s, Pen fallback) { return s.OutlinePen ? s.OutlinePen : fallback; }

// A marker of the chart's shape around a point, in the selected pen and brush.
void Marker(HDC dc, int shape, Point at) {
    const int x = at.x, y = at.y;
    if (shape == 1) {
        const Point triangle[3] = {{x, y - 2}, {x - 2, y + 2}, {x + 2, y + 2}};
        GuardedPolygon(dc, triangle);
    } else if (shape == 2) {
        Line(dc, {x - 2, y - 2}, {x + 3, y + 3});
        Line(dc, {x + 2, y - 2}, {x - 3, y + 3});
    } else {
        const Point square[4] = {{x - 2, y - 2}, {x + 2, y - 2}, {x + 2, y + 2}, {x - 2, y + 2}};
        GuardedPolygon(dc, square);
    }
}

int Positions(const ChartState& s) { return std::max(std::min(s.ViewRowCount, s.RowCount), 0); }

}  // namespace

void DrawFlatBars(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    if (dc == nullptr || s.Degradation == 3) return;
    const int type = s.ChartType();
    const int n = std::max(s.SeriesCount(), 0);
    const int cells = type == 20 || type == 21 ? std::max(std::min(s.ViewRowCount, s.RowCount - 1), 0) : Positions(s);
    KeepSelection keep(dc);
    dc->SetPolyFillMode(WINDING);
    dc->Select(StockBrush(NULL_BRUSH));
    const FlatPoints points(s, scratch);
    const Pen outline = OutlineOr(s, keep.pen());
    const bool varied = s.VaryColors != 0 && n < 2;
    for (int series = 0; series < n; ++series)
        for (int r = 0; r < cells; ++r) {
            const std::int64_t cell = std::int64_t{series} * cells + r;
            dc->Select(Style(s, varied ? static_cast<int>(cell % 12) : series).FrontBrush);
            if (type != 20) {
                dc->Select(outline);
                points.Polygon(dc, cell);
                continue;
            }
            // The band of a series outlined without the lines between its cells.
            dc->Select(StockPen(NULL_PEN));
            points.Polygon(dc, cell);
            dc->Select(outline);
            const std::int64_t p = 4 * cell;
            Line(dc, points.At(p), points.At(p + 1));
            Line(dc, points.At(p + 3), points.At(p + 2));
            if (r == 0) Line(dc, points.At(p), points.At(p + 3));
            if (r == cells - 1) Line(dc, points.At(p + 1), points.At(p + 2));
        }
}

void DrawFlatLines(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    if (dc == nullptr || s.Degradation == 3) return;
    const int type = s.ChartType();
    const int n = std::max(s.SeriesCount(), 0);
    const int segments = std::max(std::min(s.ViewRowCount, s.RowCount - 1), 0);
    KeepSelection keep(dc);
    dc->SetPolyFillMode(WINDING);
    dc->Select(StockPen(NULL_PEN));
    if (type != 29 && type != 41) dc->Select(StockBrush(NULL_BRUSH));
    const FlatPoints points(s, scratch);
    const Pen outline = OutlineOr(s, keep.pen());
    const bool high_low = type == 39 || type == 40 || type == 41;
    const int drawn = type == 39 ? std::min(n, 3) : n;
    s.NoDataY = ClampPixel(std::int64_t{s.OriginY} - TruncToInt(s.NoDataValue * s.ValueScale));
    for (int series = 0; series < drawn; ++series) {
        const SeriesStyle& style = Style(s, series);
        const bool line_pen = type == 29 || type == 30 || ((type == 40 || type == 41) && series >= 3);
        const auto own_pen = [&] {
            if (type != 41) dc->Select(style.FrontBrush);
            dc->Select(outline);
        };
        if (line_pen)
            dc->Select(style.LinePen);
        else
            own_pen();
        const bool joined = type == 29 || type == 30 || type == 43 || ((type == 40 || type == 41) && series >= 3);
        // High-low lines reach the next series only where there is one.
        const bool to_next = ((type == 31) || (high_low && series <= 1)) && series + 1 < n;
        const std::int64_t base = std::int64_t{series} * segments * 2;
        const std::int64_t next = base + std::int64_t{segments} * 2;
        for (int r = 0; r < segments; ++r) {
            const Point a = points.At(base + 2 * r), b = points.At(base + 2 * r + 1);
            if (joined && !(s.HasNoData != 0 && (a.y == s.NoDataY || b.y == s.NoDataY))) Line(dc, a, b);
            if (to_next) {
                if (r == 0) Line(dc, a, {a.x, points.At(next).y});
                Line(dc, b, {b.x, points.At(next + 2 * r + 1).y});
            }
        }
        own_pen();
        const bool markers = type == 28 || type == 30 || type == 31 || type == 43 || (type == 40 && series >= 3);
        for (int r = 0; r < segments; ++r) {
            const Point a = points.At(base + 2 * r), b = points.At(base + 2 * r + 1);
            if (markers) {
                if (r == 0) Marker(dc, s.Marker, a);
                Marker(dc, s.Marker, b);
            } else if (high_low && series == 1) {
                Line(dc, a, {a.x + 5, a.y});
            }
        }
    }
}

void DrawFlatAreas(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    if (dc == nullptr || s.Degradation == 3) return;
    const int type = s.ChartType();
    const int n = std::max(s.SeriesCount(), 0);
    // The joined types count their rows again: the geometry left ViewRowCount at the joins.
    const int c = IsPointType(type) ? std::max(std::min(s.ViewRowCount + 1, s.RowCount), 0) : Positions(s);
    const FlatCellLayout layout = FlatLayoutOf(type, n, c);
    KeepSelection keep(dc);
    dc->SetPolyFillMode(WINDING);
    dc->Select(StockBrush(NULL_BRUSH));
    dc->Select(StockPen(NULL_PEN));
    if (s.OutlinePen) dc->Select(s.OutlinePen);
    const FlatPoints points(s, scratch);
    const bool closing = s.ViewRowCount < s.RowCount && s.RowCount != s.LastRow + 1;
    const bool opening = s.FirstRow > 0;

    // Series 0 as polygons (and for type 33 the bars of the other series).
    dc->Select(Style(s, 0).FrontBrush);
    if (type == 33) {
        for (int r = 0; r + 1 < c; ++r) points.Polygon(dc, r);
        if (closing) points.Polygon(dc, c - 1);
        if (opening) points.Polygon(dc, c);
        for (int series = 1; series < n; ++series) {
            dc->Select(Style(s, series).FrontBrush);
            for (int r = 0; r < c; ++r) points.Polygon(dc, std::int64_t{c} + 1 + std::int64_t{series - 1} * c + r);
        }
        return;
    }
    for (int p = 0; p < layout.polygons; ++p) points.Polygon(dc, p);

    // The other series as lines over it, from their own segment blocks.
    const bool bars = type == 36 || type == 37;
    const bool ends_at_last = s.LastRow >= s.RowCount - 1;
    for (int series = 1; series < n; ++series) {
        const std::int64_t block = layout.segment_base + std::int64_t{series - 1} * layout.segments_per_series * 2;
        std::vector<std::int64_t> used;  // first point of every segment drawn, in order
        if (bars) {
            if (opening) used.push_back(block);
            for (int r = 0; r + 1 < c; ++r) used.push_back(block + 2 + 2 * r);
            if (!ends_at_last) used.push_back(block + 2 * std::int64_t{c});
        } else {
            for (int r = 0; r + 1 < c; ++r) used.push_back(block + 2 * r);
        }
        const Pen line = Style(s, series).LinePen;
        dc->Select(line);
        for (std::int64_t at : used) Line(dc, points.At(at), points.At(at + 1));
        if (type != 35 && type != 37) continue;
        if (s.OutlinePen) dc->Select(s.OutlinePen);
        const Brush fill = dc->Select(Style(s, 0).FrontBrush);
        const bool last_shown = s.RowCount == s.LastRow + 1 || s.RowCount < s.ViewRowCount;
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (i == 0 && (type == 35 || s.FirstRow == 0)) Marker(dc, s.Marker, points.At(used[i]));
            if (type == 37 && i + 1 == used.size() && !last_shown) continue;
            Marker(dc, s.Marker, points.At(used[i] + 1));
        }
        if (fill) dc->Select(fill);
    }
}

}  // namespace controls
