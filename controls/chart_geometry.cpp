// The projected family's world geometry (boxes, ribbons, cells placed by X value), the view
// matrix and both projections, and the rules that the clip, the geometry, the axes and the
// panels share.

#include "controls/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "controls/chart_paint.h"

namespace controls {

using namespace platform::gdi;

namespace {

constexpr double kCos45 = 0.70710678;

// The turn of the view matrix: x' = c x + s z, z' = -s x + c z (exact table values).
constexpr double kCosTable[8] = {1, kCos45, 0, -kCos45, -1, -kCos45, 0, kCos45};
constexpr double kSinTable[8] = {0, kCos45, 1, kCos45, 0, -kCos45, -1, -kCos45};

struct ViewMatrix {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
ViewMatrix view_matrix;

constexpr PainterEntry kPainterOrder[2][8] = {
    {{{0, 1, 2, 0, 0, 0, 1}},
     {{0, 1, 4, 0, 1, 2, 0}},
     {{0, 1, 4, 0, 1, 2, 0}},
     {{0, 3, 4, 1, 1, 5, 2}},
     {{0, 3, 4, 1, 1, 1, 2}},
     {{0, 3, 2, 1, 0, 4, 3}},
     {{0, 3, 2, 1, 0, 4, 3}},
     {{0, 1, 2, 0, 0, 3, 1}}},
    {{{0, 1, 2, 0, 0, 0, 1}},
     {{0, 1, 4, 0, 1, 2, 0}},
     {{0, 1, 4, 0, 1, 2, 0}},
     {{0, 3, 4, 1, 1, 5, 2}},
     {{0, 3, 4, 1, 1, 1, 2}},
     {{0, 3, 4, 1, 0, 4, 3}},
     {{0, 3, 2, 1, 0, 4, 3}},
     {{0, 3, 2, 1, 0, 4, 3}}},
};

// Face f of a box cell by its corners, in drawing order.
constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 3, 7, 4}, {4, 5, 6, 7}};

WorldPoint* PointAt(ChartScratch& scratch, std::int64_t index) {
    if (index < 0) return nullptr;
    if (static_cast<std::size_t>(index) >= scratch.Points.size()) scratch.Points.resize(static_cast<std::size_t>(index) + 1);
    return &scratch.Points[static_cast<std::size_t>(index)];
}

// Corners of a box cell: tops at the left and right edges, bases at both edges.
void SetBox(ChartScratch& scratch, std::int64_t cell, int left, int right, int top_left, int top_right, int base_left,
            int base_right, int far_z, int near_z) {
    const WorldPoint corners[8] = {{left, top_left, near_z},   {right, top_right, near_z},
                                   {right, top_right, far_z},  {left, top_left, far_z},
                                   {left, base_left, near_z},  {right, base_right, near_z},
                                   {right, base_right, far_z}, {left, base_left, far_z}};
    for (int k = 0; k < 8; ++k) *PointAt(scratch, cell * 8 + k) = corners[k];
}

void BuildBoxFaces(ChartScratch& scratch, std::int64_t cells) {
    scratch.Faces.assign(static_cast<std::size_t>(std::max<std::int64_t>(cells, 0) * 24), 0);
    scratch.FaceList.assign(static_cast<std::size_t>(std::max<std::int64_t>(cells, 0) * 6), 0);
    for (std::int64_t c = 0; c < cells; ++c)
        for (int f = 0; f < 6; ++f) {
            const std::int64_t e = 6 * c + f;
            for (int k = 0; k < 4; ++k)
                scratch.Faces[static_cast<std::size_t>(4 * e + k)] = static_cast<std::int32_t>(8 * c + kFaceCorners[f][k]);
            scratch.FaceList[static_cast<std::size_t>(e)] = static_cast<std::int32_t>(e);
        }
}

void BuildRibbonFaces(ChartScratch& scratch, std::int64_t cells) {
    scratch.Faces.assign(static_cast<std::size_t>(std::max<std::int64_t>(cells, 0) * 24), 0);
    scratch.FaceList.assign(static_cast<std::size_t>(std::max<std::int64_t>(cells, 0) * 6), 0);
    for (std::int64_t c = 0; c < cells; ++c) {
        for (int k = 0; k < 4; ++k) scratch.Faces[static_cast<std::size_t>(4 * c + k)] = static_cast<std::int32_t>(4 * c + k);
        scratch.FaceList[static_cast<std::size_t>(6 * c)] = static_cast<std::int32_t>(c);
    }
}

std::int32_t Magnitude(std::int32_t v) { return v < 0 ? (v == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -v) : v; }

std::int32_t AddPixels(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// ---- Shared rules ----

bool IsPointType(int type) {
    return type == 20 || type == 21 || (type >= 28 && type <= 31) || type == 34 || type == 35 ||
           (type >= 39 && type <= 41) || type == 43;
}

bool IsHorizontalBarType(int type) { return type >= 22 && type <= 24; }

int SlotWidth(const ChartState& s) {
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    int width = s.BarWidth;
    if ((type == 7 || type == 23 || type == 24 || type == 26 || type == 27) && n > 0)
        width = s.BarWidth / n * n;
    else if (type == 33 && n > 1)
        width = s.BarWidth / (n - 1) * (n - 1);
    return AddPixels(width, s.BarGap);
}

double GapFraction(int level) { return std::min((level - 1) * 0.2, 0.6); }

int ViewInUse(const ChartState& s) {
    const int v = s.AnimationPosition != -1 ? s.AnimationPosition : s.ViewPosition;
    return std::clamp(v, 0, 7);
}

std::int32_t TruncToInt(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t RowRecordSize(const ChartState& s) {
    const std::int32_t type = s.Definition.ValueType;
    if (type != kValueInt && type != kValueLong && type != kValueDouble) return 0;
    return RowRecordSize(type, s.SeriesCount());
}

RowReader::RowReader(const ChartState& state) : state_(state), record_(RowRecordSize(state)) {}

bool RowReader::Read(std::int64_t index) {
    if (record_.empty() || index < 0 || index > std::numeric_limits<std::uint32_t>::max()) return false;
    return RecordArrayGet(state_.Rows, record_.data(), static_cast<std::uint32_t>(index)) == kStoreDone;
}

double RowReader::X() const {
    if (state_.IsDouble()) {
        double v;
        std::memcpy(&v, record_.data(), sizeof v);
        return v;
    }
    return static_cast<double>(IntX());
}

std::int64_t RowReader::IntX() const {
    std::int32_t v;
    std::memcpy(&v, record_.data(), sizeof v);
    return v;
}

double RowReader::Value(int series) const {
    const std::size_t width = static_cast<std::size_t>(state_.ValueSize());
    if (state_.IsDouble()) {
        double v;
        std::memcpy(&v, record_.data() + width * (1 + static_cast<std::size_t>(series)), sizeof v);
        return v;
    }
    return static_cast<double>(IntValue(series));
}

std::int64_t RowReader::IntValue(int series) const {
    std::int32_t v;
    std::memcpy(&v, record_.data() + 4 * (1 + static_cast<std::size_t>(series)), sizeof v);
    return v;
}

std::int32_t RowReader::Scaled(int series) const { return TruncToInt(state_.ValueScale * Value(series)); }

const char* RowReader::Label() const {
    return reinterpret_cast<const char*>(record_.data() + record_.size() - kChartTextSize);
}

// ---- The painter's order and the projections ----

const PainterEntry& PainterOrder(int projection, int view) {
    return kPainterOrder[projection == 1 ? 0 : 1][std::clamp(view, 0, 7)];
}

void SetViewMatrix(int /*tilt*/, int view) {
    // The tilt is always 0 and adds nothing to the turn.
    const int v = std::clamp(view, 0, 7);
    const double c = kCosTable[v], s = kSinTable[v];
    view_matrix = ViewMatrix{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

WorldPoint TurnPoint(WorldPoint p) {
    const auto& m = view_matrix.m;
    return {TruncToInt(m[0][0] * p.x + m[0][2] * p.z), TruncToInt(static_cast<double>(p.y)),
            TruncToInt(m[2][0] * p.x + m[2][2] * p.z)};
}

void RotatePoint(const ChartScratch& scratch, int point, RotatedCache& cache) {
    if (point < 0 || static_cast<std::size_t>(point) >= scratch.Points.size()) return;
    if (static_cast<std::size_t>(point) >= cache.size()) cache.resize(static_cast<std::size_t>(point) + 1);
    WorldPoint& entry = cache[static_cast<std::size_t>(point)];
    if (entry.x != 0) return;
    entry = TurnPoint(scratch.Points[static_cast<std::size_t>(point)]);
}

namespace {

constexpr double kDepthFactor = 0.70710678;

POINT ParallelOf(WorldPoint t, int origin_x, int origin_y) {
    // Sums in 64 bits: a turned point of a value far beyond the axis lies near the ends of 32.
    const auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(std::int64_t{origin_x} + TruncToInt(t.x - kDepthFactor * t.z)),
            clamp(std::int64_t{origin_y} - TruncToInt(t.y - kDepthFactor * t.z))};
}

POINT PerspectiveOf(WorldPoint t, int eye_x, int eye_y, int eye_z, int origin_x, int origin_y) {
    if (t.z == eye_z) return {origin_x + eye_x, origin_y - eye_y};
    // Products in 64 bits before the division: world sizes times the eye's depth overflow 32.
    const std::int64_t depth = std::int64_t{t.z} - eye_z;
    const std::int64_t dx = (std::int64_t{t.x} - eye_x) * eye_z / depth;
    const std::int64_t dy = (std::int64_t{t.y} - eye_y) * eye_z / depth;
    return {static_cast<int>(std::clamp<std::int64_t>(std::int64_t{origin_x} + eye_x - dx, INT32_MIN, INT32_MAX)),
            static_cast<int>(std::clamp<std::int64_t>(std::int64_t{origin_y} - eye_y + dy, INT32_MIN, INT32_MAX))};
}

WorldPoint CachedTurn(const ChartScratch& scratch, int point, RotatedCache& cache) {
    RotatePoint(scratch, point, cache);
    if (point < 0 || static_cast<std::size_t>(point) >= cache.size()) return {};
    return cache[static_cast<std::size_t>(point)];
}

}  // namespace

bool ProjectParallel(const ChartScratch& scratch, int point, int slot, int origin_x, int origin_y, RotatedCache& cache,
                     POINT* screen) {
    if (slot < 0 || slot > 3) return false;
    screen[slot] = ParallelOf(CachedTurn(scratch, point, cache), origin_x, origin_y);
    return true;
}

bool ProjectPerspective(const ChartScratch& scratch, int point, int slot, int eye_x, int eye_y, int eye_z, int origin_x,
                        int origin_y, RotatedCache& cache, POINT* screen) {
    if (slot >= 0 && slot <= 3)
        screen[slot] = PerspectiveOf(CachedTurn(scratch, point, cache), eye_x, eye_y, eye_z, origin_x, origin_y);
    return true;
}

POINT ProjectTurned(const ChartState& s, WorldPoint turned) {
    if (s.Projection == 1) return ParallelOf(turned, s.OriginX, s.OriginY);
    return PerspectiveOf(turned, s.EyeX, s.EyeY, s.EyeZ, s.OriginX, s.OriginY);
}

void ProjectSegment(const ChartState& s, WorldPoint a, WorldPoint b, POINT* screen_a, POINT* screen_b) {
    *screen_a = ProjectTurned(s, TurnPoint(a));
    *screen_b = ProjectTurned(s, TurnPoint(b));
}

void SetDrawOrder(HDC dc, ChartState& s, RotatedCache& cache) {
    dc->SetPolyFillMode(WINDING);
    cache.assign(static_cast<std::size_t>(std::max(ScratchSize(s, 0), 0)), WorldPoint{});
    const int v = ViewInUse(s);
    SetViewMatrix(0, v);
    const PainterEntry& e = PainterOrder(s.Projection, v);
    for (int i = 0; i < 3; ++i) s.DrawOrder[i] = e.b[i];
}

// ---- Box geometry ----

bool BuildBoxGeometry(ChartState& s, ChartScratch& scratch) {
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    if (RowRecordSize(s) == 0) return false;
    const int r0 = s.ViewRowCount;
    const int w = s.BarWidth, g = s.BarGap, d = s.CellDepth, p = s.CellDepth + s.DepthGap;
    const bool pairs = type == 1 || type == 2 || type == 3 || type == 4 || type == 8;
    const int positions = std::max(pairs ? r0 - 1 : r0, 0);
    const bool stacked = type == 3 || type == 4 || type == 6 || type == 11;
    RowReader row(s), next(s);
    bool ok = true;
    // Rows outside, series inside, so that each series stacks on the one built before it.
    for (int r = 0; r < positions && ok; ++r) {
        if (!row.Read(std::int64_t{s.FirstRow} + r) || (pairs && !next.Read(std::int64_t{s.FirstRow} + r + 1))) {
            ok = false;
            break;
        }
        const int xl = g / 2 + (w + g) * r;
        const int xr = (r + 1) * (w + g) - g / 2;
        // Type 11: the sum of the row's magnitudes.
        std::int64_t int_sum = 0;
        double double_sum = 0;
        if (type == 11)
            for (int j = 0; j < n; ++j) {
                if (s.IsDouble())
                    double_sum += std::fabs(row.Value(j));
                else
                    int_sum += std::llabs(row.IntValue(j));
            }
        const std::int64_t wall = std::int64_t{s.CellHeight} * s.Definition.ValueAxis.Count;
        std::int32_t prev_left = 0, prev_right = 0;
        for (int sr = 0; sr < n; ++sr) {
            const std::int64_t cell = std::int64_t{sr} * positions + r;
            if (type == 8) {
                const int left = w * r, right = left + w;
                const int hl = row.Scaled(sr), hr = next.Scaled(sr);
                const int far_z = sr * p, near_z = far_z + d;
                const WorldPoint pts[4] = {{left, hl, near_z}, {right, hr, near_z}, {right, hr, far_z}, {left, hl, far_z}};
                for (int k = 0; k < 4; ++k) *PointAt(scratch, cell * 4 + k) = pts[k];
                continue;
            }
            if (type == 7) {
                const int j = n > 0 ? w / n : 0;
                const int left = r * (g + n * j) + j * sr + g / 2;
                const int top = row.Scaled(sr);
                SetBox(scratch, cell, left, left + j, top, top, 0, 0, 0, d);
                continue;
            }
            if (!stacked) {
                const int far_z = sr * p, near_z = far_z + d;
                const int tl = row.Scaled(sr);
                const int tr = pairs ? next.Scaled(sr) : tl;
                SetBox(scratch, cell, xl, xr, tl, tr, 0, 0, far_z, near_z);
                continue;
            }
            std::int32_t hl, hr;
            if (type == 11) {
                // Products in 64 bits: value x CellHeight x count overflows 32 bits. A row of
                // zeros gives its cells height 0.
                if (s.IsDouble())
                    hl = double_sum == 0 ? 0 : TruncToInt(std::fabs(row.Value(sr)) * static_cast<double>(wall) / double_sum);
                else
                    hl = int_sum == 0 ? 0
                                      : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                            std::llabs(row.IntValue(sr)) * wall / int_sum, 0, INT32_MAX));
                hr = hl;
            } else {
                hl = Magnitude(row.Scaled(sr));
                hr = pairs ? Magnitude(next.Scaled(sr)) : hl;
            }
            std::int32_t top_l = AddPixels(hl, prev_left), top_r = AddPixels(hr, prev_right);
            if (type == 11 && sr == n - 1 && (s.IsDouble() ? double_sum != 0 : int_sum != 0))
                top_l = top_r = static_cast<std::int32_t>(std::clamp<std::int64_t>(wall, INT32_MIN, INT32_MAX));
            SetBox(scratch, cell, xl, xr, top_l, top_r, prev_left, prev_right, 0, d);
            prev_left = top_l;
            prev_right = top_r;
        }
    }
    if (pairs) s.ViewRowCount = std::max(r0 - 1, 0);
    const std::int64_t cells = std::int64_t{s.ViewRowCount} * n;
    if (type == 8)
        BuildRibbonFaces(scratch, cells);
    else
        BuildBoxFaces(scratch, cells);
    return ok;
}

// ---- Rows placed by X value (types 9 and 32) ----

namespace {

// Compares X values in the value type.
struct XValue {
    bool is_double;
    std::int64_t i;
    double d;
    bool Greater(const XValue& o) const { return is_double ? d > o.d : i > o.i; }
    bool AtOrBeyond(const XValue& o) const { return is_double ? d >= o.d : i >= o.i; }
    bool Equal(const XValue& o) const { return is_double ? d == o.d : i == o.i; }
};

XValue XOf(const ChartState& s, const RowReader& row) { return {s.IsDouble(), row.IntX(), row.X()}; }

// The magnitude at `at` on the line from (x1, |v1|) to (x2, |v2|): integer arithmetic for integer
// values.
double Interpolate(const ChartState& s, const XValue& at, const XValue& x1, const XValue& x2, const RowReader& r1,
                   const RowReader& r2, int series) {
    if (s.IsDouble()) {
        const double a = std::fabs(r1.Value(series)), b = std::fabs(r2.Value(series));
        return a + (b - a) * (at.d - x1.d) / (x2.d - x1.d);
    }
    const std::int64_t a = std::llabs(r1.IntValue(series)), b = std::llabs(r2.IntValue(series));
    const std::int64_t span = x2.i - x1.i;
    const std::int64_t part = at.i - x1.i;
    // |b - a| < 2^32 and |part| < 2^33: the product needs more than 64 bits.
    return static_cast<double>(a + static_cast<std::int64_t>(static_cast<__int128>(b - a) * part / span));
}

}  // namespace

bool BuildXYGeometry(ChartState& s, ChartScratch& scratch) {
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    const ChartAxis& axis = s.Definition.CategoryAxis;
    const auto fail = [&] {
        s.Degradation = 3;
        return false;
    };
    if (RowRecordSize(s) == 0) return fail();
    const std::int64_t stored = RecordArrayCount(s.Rows);
    XValue origin{s.IsDouble(), axis.Origin.AsInt(), axis.Origin.AsDouble()};
    XValue end = origin;
    if (s.IsDouble())
        end.d = axis.Origin.AsDouble() + axis.Step.AsDouble() * axis.Count;
    else
        end.i = std::int64_t{axis.Origin.AsInt()} + std::int64_t{axis.Step.AsInt()} * axis.Count;
    RowReader row(s), next(s);
    std::int64_t j = -1;
    for (std::int64_t r = 0; r < stored; ++r) {
        if (!row.Read(r)) return fail();
        if (XOf(s, row).Greater(origin)) {
            j = r;
            break;
        }
    }
    if (j < 0) return fail();
    j = std::max<std::int64_t>(j - 1, 0);
    std::int64_t i = -1;
    for (std::int64_t r = j; r < stored; ++r) {
        if (!row.Read(r)) return fail();
        if (XOf(s, row).AtOrBeyond(end)) {
            i = r;
            break;
        }
    }
    const bool found = i >= 0;
    const std::int64_t last = found ? i : stored - 1;
    if (last == j) return fail();
    const std::int64_t view = found ? i - j + 1 : stored - j;
    s.ViewRowCount = static_cast<std::int32_t>(std::min<std::int64_t>(view, INT32_MAX));
    const std::int64_t cells_per_series = view - 1;
    const int depth = s.CellDepth;
    for (std::int64_t e = 0; e < cells_per_series; ++e) {
        const std::int64_t dr = j + e;
        if (!row.Read(dr) || !next.Read(dr + 1)) return fail();
        const XValue xd = XOf(s, row), xn = XOf(s, next);
        const bool last_cell = found && e == cells_per_series - 1;
        const double xs = s.XScale;
        const int left = e == 0 ? 0 : TruncToInt(xs * (s.IsDouble() ? xd.d - origin.d : static_cast<double>(xd.i - origin.i)));
        const int right =
            last_cell ? TruncToInt(xs * (s.IsDouble() ? axis.Step.AsDouble() * axis.Count
                                                      : static_cast<double>(std::int64_t{axis.Step.AsInt()} * axis.Count)))
                      : TruncToInt(xs * (s.IsDouble() ? xn.d - origin.d : static_cast<double>(xn.i - origin.i)));
        std::int32_t prev_left = 0, prev_right = 0;
        for (int sr = 0; sr < n; ++sr) {
            double lv = s.IsDouble() ? std::fabs(row.Value(sr)) : static_cast<double>(std::llabs(row.IntValue(sr)));
            double rv = s.IsDouble() ? std::fabs(next.Value(sr)) : static_cast<double>(std::llabs(next.IntValue(sr)));
            if (e == 0 && !origin.Equal(xd) && !xd.Equal(xn)) lv = Interpolate(s, origin, xd, xn, row, next, sr);
            if (last_cell && !end.Equal(xn)) {
                if (xd.Equal(xn))
                    rv = s.IsDouble() ? std::fabs(row.Value(sr)) : static_cast<double>(std::llabs(row.IntValue(sr)));
                else
                    rv = Interpolate(s, end, xd, xn, row, next, sr);
            }
            const std::int32_t hl = TruncToInt(s.ValueScale * lv), hr = TruncToInt(s.ValueScale * rv);
            const std::int32_t top_l = AddPixels(hl, prev_left), top_r = AddPixels(hr, prev_right);
            const std::int64_t cell = sr * cells_per_series + e;
            if (type == 9) {
                SetBox(scratch, cell, left, right, top_l, top_r, prev_left, prev_right, 0, depth);
            } else {
                const WorldPoint pts[4] = {{left, top_l, 0}, {right, top_r, 0}, {right, prev_right, 0}, {left, prev_left, 0}};
                for (int k = 0; k < 4; ++k) *PointAt(scratch, cell * 4 + k) = pts[k];
            }
            prev_left = top_l;
            prev_right = top_r;
        }
    }
    s.ViewRowCount = static_cast<std::int32_t>(std::min<std::int64_t>(cells_per_series, INT32_MAX));
    if (type == 9) BuildBoxFaces(scratch, std::int64_t{s.ViewRowCount} * n);
    return true;
}

}  // namespace controls
