// Polygons cut edge by edge against the four sides of the area (each side keeps the part of
// the outline on its inner side and joins the cut ends along itself), lines by the parameter
// range that lies inside all four sides.

#include "controls/chart_clip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace controls {

using platform::gdi::Rect;

namespace {

// Room beyond the clip box for pen widths and markers.
constexpr int kGuardMargin = 64;
constexpr long long kPixelLimit = 1LL << 29;

struct PointD {
    double x;
    double y;
};

bool Inside(const Rect& area, Point p) {
    return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

// One side of the area: a point is kept when `Keep` holds; `Cut` is where an edge crosses it.
template <typename Keep, typename Cut>
std::vector<PointD> ClipSide(const std::vector<PointD>& in, Keep keep, Cut cut) {
    std::vector<PointD> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const PointD& a = in[i];
        const PointD& b = in[(i + 1) % in.size()];
        const bool ka = keep(a), kb = keep(b);
        if (ka) out.push_back(a);
        if (ka != kb) out.push_back(cut(a, b));
    }
    return out;
}

PointD AtX(PointD a, PointD b, double x) { return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; }
PointD AtY(PointD a, PointD b, double y) { return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; }

Point Rounded(PointD p) { return {ClampPixel(std::llround(p.x)), ClampPixel(std::llround(p.y))}; }

}  // namespace

int ClampPixel(long long value) { return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit)); }

Rect GuardArea(HDC dc) {
    Rect box;
    dc->GetClipBox(&box);
    return {box.left - kGuardMargin, box.top - kGuardMargin, box.right + kGuardMargin, box.bottom + kGuardMargin};
}

void GuardedPolygon(HDC dc, std::span<const Point> points) {
    const Rect area = GuardArea(dc);
    if (std::all_of(points.begin(), points.end(), [&](Point p) { return Inside(area, p); })) {
        dc->Polygon(points);
        return;
    }
    std::vector<PointD> shape;
    for (const Point& p : points) shape.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    const double l = area.left, r = area.right, t = area.top, b = area.bottom;
    shape = ClipSide(shape, [&](PointD p) { return p.x >= l; }, [&](PointD p, PointD q) { return AtX(p, q, l); });
    shape = ClipSide(shape, [&](PointD p) { return p.x <= r; }, [&](PointD p, PointD q) { return AtX(p, q, r); });
    shape = ClipSide(shape, [&](PointD p) { return p.y >= t; }, [&](PointD p, PointD q) { return AtY(p, q, t); });
    shape = ClipSide(shape, [&](PointD p) { return p.y <= b; }, [&](PointD p, PointD q) { return AtY(p, q, b); });
    if (shape.size() < 2) return;
    std::vector<Point> cut;
    for (const PointD& p : shape) cut.push_back(Rounded(p));
    dc->Polygon(cut);
}

void GuardedLine(HDC dc, Point a, Point b) {
    const Rect area = GuardArea(dc);
    if (Inside(area, a) && Inside(area, b)) {
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
        return;
    }
    // The part of a + t (b - a), 0 <= t <= 1, inside every side.
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double t0 = 0, t1 = 1;
    const auto side = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!side(-dx, a.x - static_cast<double>(area.left)) || !side(dx, area.right - static_cast<double>(a.x)) ||
        !side(-dy, a.y - static_cast<double>(area.top)) || !side(dy, area.bottom - static_cast<double>(a.y)))
        return;
    const Point from = Rounded({a.x + t0 * dx, a.y + t0 * dy}), to = Rounded({a.x + t1 * dx, a.y + t1 * dy});
    dc->MoveTo(from.x, from.y);
    dc->LineTo(to.x, to.y);
}

}  // namespace controls
