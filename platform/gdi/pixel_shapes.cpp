#include "platform/gdi/pixel_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace platform::gdi {

namespace {

using Wide = __int128;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Halves rounded down: the pixel of a point that lies between two pixels is the upper-left one.
int RoundHalfDown(double v) { return static_cast<int>(std::ceil(v - 0.5)); }

// Lengths of the on and off parts of the styled 1-pixel pens, starting with an on part.
std::span<const int> StylePattern(int style) {
    static constexpr int kDash[] = {18, 6};
    static constexpr int kDot[] = {3, 3};
    static constexpr int kDashDot[] = {9, 6, 3, 6};
    static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (style) {
        case PS_DASH: return kDash;
        case PS_DOT: return kDot;
        case PS_DASHDOT: return kDashDot;
        case PS_DASHDOTDOT: return kDashDotDot;
        default: return {};
    }
}

bool StyleOn(std::span<const int> pattern, std::size_t index) {
    int total = 0;
    for (int part : pattern) total += part;
    int pos = static_cast<int>(index % static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

struct Crossing {
    std::int64_t x;  // the first sample column at or right of the edge
    int dir;
};

void FillRow(SpanSet::Builder* out, int y, std::vector<Crossing>* crossings, int fill_mode) {
    std::sort(crossings->begin(), crossings->end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings->size(); ++i) {
        winding += (*crossings)[i].dir;
        const bool inside = fill_mode == WINDING ? winding != 0 : (winding & 1) != 0;
        if (inside) {
            out->AddRun(y, static_cast<int>((*crossings)[i].x), static_cast<int>((*crossings)[i + 1].x));
        }
    }
}

struct PointF {
    double x;
    double y;
};

// The same scan as PolygonPixels for corners that are not whole pixels (the sides of wide lines).
void AddPolygonF(SpanSet::Builder* out, std::span<const PointF> pts) {
    if (pts.size() < 3) return;
    double ymin = pts[0].y;
    double ymax = pts[0].y;
    for (const PointF& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    std::vector<Crossing> crossings;
    for (int y = static_cast<int>(std::ceil(ymin)); y < ymax; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            PointF lo = pts[i];
            PointF hi = pts[(i + 1) % pts.size()];
            if (lo.y == hi.y) continue;
            int dir = 1;
            if (lo.y > hi.y) {
                std::swap(lo, hi);
                dir = -1;
            }
            if (!(lo.y <= y && y < hi.y)) continue;
            const double x = lo.x + (y - lo.y) * (hi.x - lo.x) / (hi.y - lo.y);
            crossings.push_back({static_cast<std::int64_t>(std::ceil(x)), dir});
        }
        FillRow(out, y, &crossings, WINDING);
    }
}

// A disc of diameter `width` about a pixel: the pixels closer than half the width.
void AddDisc(SpanSet::Builder* out, Point c, int width) {
    const int r = width / 2 + 1;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            if (4 * (dx * dx + dy * dy) < width * width) out->AddPixel(c.x + dx, c.y + dy);
        }
    }
}

SpanSet WideFigure(std::span<const Point> points, bool closed, int width) {
    SpanSet::Builder out;
    const double h = width / 2.0;
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : (n == 0 ? 0 : n - 1);
    for (std::size_t i = 0; i < segments; ++i) {
        const Point a = points[i];
        const Point b = points[(i + 1) % n];
        if (a == b) continue;
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        const double nx = -dy / len * h;
        const double ny = dx / len * h;
        const PointF quad[] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        AddPolygonF(&out, quad);
    }
    for (const Point& p : points) AddDisc(&out, p, width);
    return out.Finish();
}

// Whether direction a comes before direction b counter-clockwise from the positive x axis
// (y upwards); exact on whole numbers.
int Half(std::int64_t x, std::int64_t y) { return (y > 0 || (y == 0 && x > 0)) ? 0 : 1; }

int CompareAngle(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    const int ha = Half(ax, ay);
    const int hb = Half(bx, by);
    if (ha != hb) return ha < hb ? -1 : 1;
    const std::int64_t cross = ax * by - ay * bx;
    if (cross > 0) return -1;
    if (cross < 0) return 1;
    return 0;
}

}  // namespace

void AppendLinePixels(Point a, Point b, std::vector<Point>* out) {
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    if (adx >= ady) {
        const int sx = dx > 0 ? 1 : -1;
        for (std::int64_t i = 0; i < adx; ++i) {
            // The nearest row to the ideal line; a tie goes to the smaller row.
            const std::int64_t y = FloorDiv(2 * dy * i + adx - 1, 2 * adx);
            out->push_back(Point{static_cast<int>(a.x + sx * i), static_cast<int>(a.y + y)});
        }
    } else {
        const int sy = dy > 0 ? 1 : -1;
        for (std::int64_t i = 0; i < ady; ++i) {
            const std::int64_t x = FloorDiv(2 * dx * i + ady - 1, 2 * ady);
            out->push_back(Point{static_cast<int>(a.x + x), static_cast<int>(a.y + sy * i)});
        }
    }
}

Outline FigureOutline(std::span<const Point> points, bool closed, int style, int width) {
    Outline outline;
    if (style == PS_NULL || points.empty()) return outline;
    if (width > 1) {
        outline.pen = WideFigure(points, closed, width);
        return outline;
    }
    std::vector<Point> pixels;
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) AppendLinePixels(points[i], points[(i + 1) % n], &pixels);
    const std::span<const int> pattern = StylePattern(style);
    SpanSet::Builder on;
    SpanSet::Builder off;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pattern.empty() || StyleOn(pattern, i)) {
            on.AddPixel(pixels[i].x, pixels[i].y);
        } else {
            off.AddPixel(pixels[i].x, pixels[i].y);
        }
    }
    outline.pen = on.Finish();
    outline.gaps = SpanSet::Combine(off.Finish(), outline.pen, RGN_DIFF);
    return outline;
}

bool HatchBit(int hatch, int x, int y) {
    // One byte per row, the leftmost pixel in the high bit.
    static constexpr std::uint8_t kPatterns[6][8] = {
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
        {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
    };
    if (hatch < 0 || hatch > HS_DIAGCROSS) hatch = HS_HORIZONTAL;
    const std::uint8_t row = kPatterns[hatch][y & 7];
    return (row & (0x80 >> (x & 7))) != 0;
}

SpanSet PolygonPixels(std::span<const Point> pts, int fill_mode) {
    SpanSet::Builder out;
    if (pts.size() < 3) return out.Finish();
    int ymin = pts[0].y;
    int ymax = pts[0].y;
    for (const Point& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    std::vector<Crossing> crossings;
    for (int y = ymin; y < ymax; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Point lo = pts[i];
            Point hi = pts[(i + 1) % pts.size()];
            if (lo.y == hi.y) continue;
            int dir = 1;
            if (lo.y > hi.y) {
                std::swap(lo, hi);
                dir = -1;
            }
            if (!(lo.y <= y && y < hi.y)) continue;
            const std::int64_t den = static_cast<std::int64_t>(hi.y) - lo.y;
            const std::int64_t num = static_cast<std::int64_t>(lo.x) * den +
                                     (static_cast<std::int64_t>(y) - lo.y) * (static_cast<std::int64_t>(hi.x) - lo.x);
            crossings.push_back({CeilDiv(num, den), dir});
        }
        FillRow(&out, y, &crossings, fill_mode);
    }
    return out.Finish();
}

SpanSet EllipsePixels(const Rect& box) {
    SpanSet::Builder out;
    const std::int64_t w = box.Width();
    const std::int64_t h = box.Height();
    if (w <= 0 || h <= 0) return out.Finish();
    // In doubled coordinates the centre is (cx2, cy2) and the pixel (x, y) lies at (2x, 2y); a
    // pixel is inside when (2x - cx2)^2 / w^2 + (2y - cy2)^2 / h^2 <= 1.
    const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right - 1;
    const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom - 1;
    const Wide w2 = static_cast<Wide>(w) * w;
    const Wide h2 = static_cast<Wide>(h) * h;
    for (int y = box.top; y < box.bottom; ++y) {
        const std::int64_t dy = 2 * static_cast<std::int64_t>(y) - cy2;
        const Wide rest = w2 * h2 - static_cast<Wide>(dy) * dy * w2;
        if (rest < 0) continue;
        auto fits = [&](std::int64_t x) {
            const std::int64_t dx = 2 * x - cx2;
            return static_cast<Wide>(dx) * dx * h2 <= rest;
        };
        // The largest fitting x, found from an estimate and corrected exactly.
        const double reach = std::sqrt(static_cast<double>(rest) / static_cast<double>(h2));
        std::int64_t x = static_cast<std::int64_t>(std::floor((static_cast<double>(cx2) + reach) / 2.0));
        while (fits(x + 1)) ++x;
        while (x * 2 >= cx2 && !fits(x)) --x;
        if (x * 2 < cx2) continue;
        out.AddRun(y, static_cast<int>(cx2 - x), static_cast<int>(x + 1));
    }
    return out.Finish();
}

SpanSet BoundaryPixels(const SpanSet& s) {
    SpanSet inner = SpanSet::Combine(s, s.Offset(1, 0), RGN_AND);
    inner = SpanSet::Combine(inner, s.Offset(-1, 0), RGN_AND);
    inner = SpanSet::Combine(inner, s.Offset(0, 1), RGN_AND);
    inner = SpanSet::Combine(inner, s.Offset(0, -1), RGN_AND);
    return SpanSet::Combine(s, inner, RGN_DIFF);
}

SpanSet EllipseOutline(const Rect& box, int width) {
    if (width <= 1) return BoundaryPixels(EllipsePixels(box));
    const int out = width / 2;
    const int in = width - out;
    const SpanSet outer = EllipsePixels(Rect{box.left - out, box.top - out, box.right + out, box.bottom + out});
    const SpanSet inner = EllipsePixels(Rect{box.left + in, box.top + in, box.right - in, box.bottom - in});
    return SpanSet::Combine(outer, inner, RGN_DIFF);
}

SpanSet SectorPixels(const SpanSet& s, const Rect& box, Point start, Point end) {
    const std::int64_t cx2 = static_cast<std::int64_t>(box.left) + box.right - 1;
    const std::int64_t cy2 = static_cast<std::int64_t>(box.top) + box.bottom - 1;
    const std::int64_t sx = 2 * static_cast<std::int64_t>(start.x) - cx2;
    const std::int64_t sy = cy2 - 2 * static_cast<std::int64_t>(start.y);
    const std::int64_t ex = 2 * static_cast<std::int64_t>(end.x) - cx2;
    const std::int64_t ey = cy2 - 2 * static_cast<std::int64_t>(end.y);
    const bool start_degenerate = sx == 0 && sy == 0;
    const bool end_degenerate = ex == 0 && ey == 0;
    const int order = CompareAngle(sx, sy, ex, ey);
    if (order == 0 || start_degenerate || end_degenerate) return s;
    SpanSet::Builder out;
    for (const Band& band : s.Bands()) {
        for (int y = band.y0; y < band.y1; ++y) {
            const std::int64_t vy = cy2 - 2 * static_cast<std::int64_t>(y);
            for (const Run& run : band.runs) {
                for (int x = run.x0; x < run.x1; ++x) {
                    const std::int64_t vx = 2 * static_cast<std::int64_t>(x) - cx2;
                    bool in;
                    if (vx == 0 && vy == 0) {
                        in = true;
                    } else if (order < 0) {
                        in = CompareAngle(sx, sy, vx, vy) <= 0 && CompareAngle(vx, vy, ex, ey) <= 0;
                    } else {
                        in = CompareAngle(sx, sy, vx, vy) <= 0 || CompareAngle(vx, vy, ex, ey) <= 0;
                    }
                    if (in) out.AddPixel(x, y);
                }
            }
        }
    }
    return out.Finish();
}

Point EllipseCentre(const Rect& box) {
    return Point{static_cast<int>(FloorDiv(static_cast<std::int64_t>(box.left) + box.right - 1, 2)),
                 static_cast<int>(FloorDiv(static_cast<std::int64_t>(box.top) + box.bottom - 1, 2))};
}

Point EllipseRadialEnd(const Rect& box, Point towards) {
    const double cx = (static_cast<double>(box.left) + box.right - 1) / 2.0;
    const double cy = (static_cast<double>(box.top) + box.bottom - 1) / 2.0;
    const double a = (box.Width() - 1) / 2.0;
    const double b = (box.Height() - 1) / 2.0;
    const double dx = towards.x - cx;
    const double dy = towards.y - cy;
    double q = 0;
    bool flat = false;
    if (dx != 0) {
        if (a > 0) q += (dx / a) * (dx / a); else flat = true;
    }
    if (dy != 0) {
        if (b > 0) q += (dy / b) * (dy / b); else flat = true;
    }
    if (flat || q == 0) return EllipseCentre(box);
    const double t = 1.0 / std::sqrt(q);
    return Point{RoundHalfDown(cx + dx * t), RoundHalfDown(cy + dy * t)};
}

Rect NormalisedBox(int left, int top, int right, int bottom) {
    return Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

}  // namespace platform::gdi
