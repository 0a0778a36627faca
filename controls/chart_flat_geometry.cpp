// The flat family's plot geometry: a polygon per bar or area piece and a segment per line piece,
// in plot pixels from the plot origin (x right, y up).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "controls/chart_geometry.h"

namespace controls {

namespace {

std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Magnitude(std::int32_t v) { return Clamp32(std::llabs(std::int64_t{v})); }

class FlatBuilder {
public:
    FlatBuilder(ChartState& s, ChartScratch& scratch) : s_(s), scratch_(scratch) {}

    void Polygon(std::int64_t cell, WorldPoint a, WorldPoint b, WorldPoint c, WorldPoint d) {
        Put(cell * 4, a);
        Put(cell * 4 + 1, b);
        Put(cell * 4 + 2, c);
        Put(cell * 4 + 3, d);
    }
    // A vertical piece: tops at the left and right edges over bases at both edges.
    void Vertical(std::int64_t cell, int left, int right, int top_l, int top_r, int base_l = 0, int base_r = 0) {
        Polygon(cell, {left, top_l, 0}, {right, top_r, 0}, {right, base_r, 0}, {left, base_l, 0});
    }
    void Segment(std::int64_t point, WorldPoint a, WorldPoint b) {
        Put(point, a);
        Put(point + 1, b);
    }
    WorldPoint At(std::int64_t point) const {
        return point >= 0 && static_cast<std::size_t>(point) < scratch_.Points.size()
                   ? scratch_.Points[static_cast<std::size_t>(point)]
                   : WorldPoint{};
    }

private:
    void Put(std::int64_t index, WorldPoint p) {
        if (index < 0) return;
        if (static_cast<std::size_t>(index) >= scratch_.Points.size())
            scratch_.Points.resize(static_cast<std::size_t>(index) + 1);
        scratch_.Points[static_cast<std::size_t>(index)] = p;
    }
    ChartState& s_;
    ChartScratch& scratch_;
};

// The scaled midpoint of series `series` in two rows: (b - a) / 2 + a in integers.
std::int32_t ScaledMidpoint(const ChartState& s, const RowReader& a, const RowReader& b, int series) {
    if (s.IsDouble()) return TruncToInt(s.ValueScale * ((a.Value(series) + b.Value(series)) / 2));
    const std::int64_t va = a.IntValue(series), vb = b.IntValue(series);
    return TruncToInt(s.ValueScale * static_cast<double>((vb - va) / 2 + va));
}

std::int32_t LogHeight(const ChartState& s, const RowReader& row, int series) {
    return TruncToInt(std::log10(std::max(row.Value(series), 1.0)) * s.CellHeight);
}

}  // namespace

FlatCellLayout FlatLayoutOf(int type, int n, int k) {
    FlatCellLayout layout;
    if (type == 34 || type == 35) {
        layout.polygons = std::max(k - 1, 0);
        layout.segments_per_series = std::max(k - 1, 0);
    } else if (type == 36 || type == 37) {
        layout.polygons = std::max(k, 0);
        layout.segments_per_series = std::max(k, 0) + 1;
    } else if (type == 33) {
        layout.polygons = std::max(k - 1, 0) + 2 + std::max(n - 1, 0) * std::max(k, 0);
    }
    layout.segment_base = layout.polygons * 4;
    return layout;
}

bool BuildFlatGeometry(ChartState& s, ChartScratch& scratch) {
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    const int k = std::max(std::min(s.ViewRowCount, s.RowCount), 0);
    const int w = s.BarWidth, g = s.BarGap;
    const std::int64_t wall = std::int64_t{s.CellHeight} * s.Definition.ValueAxis.Count;
    FlatBuilder out(s, scratch);
    RowReader row(s), next(s), other(s);
    const std::int64_t first = s.FirstRow;
    bool ok = true;

    const auto finish = [&](bool result) {
        if (IsPointType(type)) s.ViewRowCount = std::max(s.ViewRowCount - 1, 0);
        return result;
    };
    if (k == 0) return finish(true);
    if (RowRecordSize(s) == 0) return finish(false);

    switch (type) {
        case 26: case 27: case 23: case 24: {
            if (n == 0) return finish(false);
            const int f = w / n;
            for (int r = 0; r < k && ok; ++r) {
                if (!row.Read(first + r)) {
                    ok = false;
                    break;
                }
                for (int sr = 0; sr < n; ++sr) {
                    const std::int64_t slot = std::int64_t{r} * (std::int64_t{f} * n + g);
                    const int low = type == 26 || type == 23 ? Clamp32(slot + std::int64_t{sr} * f)
                                                             : TruncToInt(0.75 * f * sr + static_cast<double>(slot));
                    const int high = low + f;
                    const int value = row.Scaled(sr);
                    const std::int64_t cell = std::int64_t{sr} * k + r;
                    if (type == 26 || type == 27)
                        out.Vertical(cell, low, high, value, value);
                    else
                        out.Polygon(cell, {value, low, 0}, {value, high, 0}, {0, high, 0}, {0, low, 0});
                }
            }
            break;
        }
        case 25: case 22: case 42: {
            for (int r = 0; r < k && ok; ++r) {
                if (!row.Read(first + r)) {
                    ok = false;
                    break;
                }
                std::int64_t int_sum = 0;
                double double_sum = 0;
                if (type == 42) {
                    for (int j = 0; j < n; ++j) {
                        if (s.IsDouble())
                            double_sum += std::fabs(row.Value(j));
                        else
                            int_sum += std::llabs(row.IntValue(j));
                    }
                    // A row of zeros has no shares: the building ends there.
                    if (s.IsDouble() ? double_sum == 0 : int_sum == 0) {
                        ok = false;
                        break;
                    }
                }
                const int low = Clamp32(std::int64_t{w + g} * r);
                const int high = low + w;
                std::int32_t base = 0;
                for (int sr = 0; sr < n; ++sr) {
                    std::int32_t height;
                    if (type == 42) {
                        // Value x CellHeight x count in 64 bits before the division.
                        height = s.IsDouble() ? TruncToInt(std::fabs(row.Value(sr)) * static_cast<double>(wall) / double_sum)
                                              : Clamp32(std::llabs(row.IntValue(sr)) * wall / int_sum);
                    } else {
                        height = Magnitude(row.Scaled(sr));
                    }
                    std::int32_t top = Clamp32(std::int64_t{base} + height);
                    if (type == 42 && sr == n - 1) top = Clamp32(wall);
                    const std::int64_t cell = std::int64_t{sr} * k + r;
                    if (type == 22)
                        out.Polygon(cell, {top, low, 0}, {top, high, 0}, {base, high, 0}, {base, low, 0});
                    else
                        out.Vertical(cell, low, high, top, top, base, base);
                    base = top;
                }
            }
            break;
        }
        case 20: case 21: {
            for (int r = 0; r + 1 < k && ok; ++r) {
                if (!row.Read(first + r) || !next.Read(first + r + 1)) {
                    ok = false;
                    break;
                }
                const int left = Clamp32(std::int64_t{w + g} * r), right = left + w;
                std::int32_t base_l = 0, base_r = 0;
                for (int sr = 0; sr < n; ++sr) {
                    const std::int32_t top_l = Clamp32(std::int64_t{base_l} + Magnitude(row.Scaled(sr)));
                    const std::int32_t top_r = Clamp32(std::int64_t{base_r} + Magnitude(next.Scaled(sr)));
                    out.Vertical(std::int64_t{sr} * (k - 1) + r, left, right, top_l, top_r, base_l, base_r);
                    base_l = top_l;
                    base_r = top_r;
                }
            }
            break;
        }
        case 28: case 29: case 30: case 31: case 39: case 40: case 41: case 43: {
            for (int r = 0; r + 1 < k && ok; ++r) {
                if (!row.Read(first + r) || !next.Read(first + r + 1)) {
                    ok = false;
                    break;
                }
                const int left = Clamp32(std::int64_t{w} * r), right = left + w;
                for (int sr = 0; sr < n; ++sr) {
                    const int yl = type == 43 ? LogHeight(s, row, sr) : row.Scaled(sr);
                    const int yr = type == 43 ? LogHeight(s, next, sr) : next.Scaled(sr);
                    const std::int64_t cell = std::int64_t{sr} * (k - 1) + r;
                    out.Segment(cell * 2, {left, yl, 0}, {right, yr, 0});
                }
            }
            break;
        }
        case 33: {
            if (n < 2) return finish(false);
            const int j = w / (n - 1);
            const std::int64_t pitch = std::int64_t{j} * (n - 1) + g;
            // Series 0: an area from slot middle to slot middle.
            for (int r = 0; r + 1 < k && ok; ++r) {
                if (!row.Read(first + r) || !next.Read(first + r + 1)) {
                    ok = false;
                    break;
                }
                const int left = Clamp32(r * pitch + std::int64_t{j} * (n - 1) / 2);
                const int right = Clamp32(left + pitch);
                out.Vertical(r, left, right, row.Scaled(0), next.Scaled(0));
            }
            if (ok && k >= 2) {
                if (s.LastRow < s.RowCount - 1 && row.Read(s.LastRow) && next.Read(std::int64_t{s.LastRow} + 1)) {
                    const WorldPoint prev_right_top = out.At(std::int64_t{k - 2} * 4 + 1);
                    out.Vertical(k - 1, prev_right_top.x, Clamp32(k * pitch), prev_right_top.y, ScaledMidpoint(s, row, next, 0));
                }
                if (s.FirstRow > 0 && row.Read(first - 1) && next.Read(first)) {
                    const WorldPoint first_left_top = out.At(0);
                    out.Vertical(k, 0, first_left_top.x, ScaledMidpoint(s, row, next, 0), first_left_top.y);
                }
            }
            // The other series stand side by side in each slot.
            for (int r = 0; r < k && ok; ++r) {
                if (!row.Read(first + r)) {
                    ok = false;
                    break;
                }
                for (int sr = 1; sr < n; ++sr) {
                    const int left = Clamp32(r * pitch + std::int64_t{j} * (sr - 1));
                    const int top = row.Scaled(sr);
                    out.Vertical(std::int64_t{k} + 1 + std::int64_t{sr - 1} * k + r, left, left + j, top, top);
                }
            }
            break;
        }
        case 34: case 35: case 36: case 37: {
            const bool joined = type == 34 || type == 35;
            const FlatCellLayout layout = FlatLayoutOf(type, n, k);
            const std::int64_t slot = std::int64_t{w} + g;
            if (joined) {
                for (int r = 0; r + 1 < k && ok; ++r) {
                    if (!row.Read(first + r) || !next.Read(first + r + 1)) {
                        ok = false;
                        break;
                    }
                    const int left = Clamp32(slot * r);
                    out.Vertical(r, left, Clamp32(left + slot), row.Scaled(0), next.Scaled(0));
                }
            } else {
                for (int r = 0; r < k && ok; ++r) {
                    if (!row.Read(first + r)) {
                        ok = false;
                        break;
                    }
                    const int left = Clamp32(slot * r);
                    const int top = row.Scaled(0);
                    out.Vertical(r, left, left + w, top, top);
                }
            }
            const int offset = joined ? 0 : w / 2;
            for (int sr = 1; sr < n && ok; ++sr) {
                const std::int64_t block = layout.segment_base + std::int64_t{sr - 1} * layout.segments_per_series * 2;
                // Types 36 and 37 keep slot 0 of each block for the opening segment.
                const std::int64_t joins = joined ? block : block + 2;
                for (int r = 0; r + 1 < k; ++r) {
                    if (!row.Read(first + r) || !next.Read(first + r + 1)) {
                        ok = false;
                        break;
                    }
                    const int x = Clamp32(offset + slot * r);
                    out.Segment(joins + std::int64_t{r} * 2, {x, row.Scaled(sr), 0}, {Clamp32(x + slot), next.Scaled(sr), 0});
                }
                if (!ok || joined) continue;
                if (s.FirstRow > 0 && row.Read(first - 1) && next.Read(first))
                    out.Segment(block, {0, ScaledMidpoint(s, row, next, sr), 0}, {w / 2, next.Scaled(sr), 0});
                if (s.LastRow < s.RowCount - 1 && row.Read(s.LastRow) && next.Read(std::int64_t{s.LastRow} + 1)) {
                    WorldPoint from{w / 2, 0, 0};
                    if (k >= 2)
                        from = out.At(joins + std::int64_t{k - 2} * 2 + 1);
                    else if (other.Read(first))
                        from = {w / 2, other.Scaled(sr), 0};
                    out.Segment(block + std::int64_t{k} * 2, from, {Clamp32(k * slot), ScaledMidpoint(s, row, next, sr), 0});
                }
            }
            break;
        }
        default:
            return finish(false);
    }
    return finish(ok);
}

}  // namespace controls
