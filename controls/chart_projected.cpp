// The projected chart types (1 to 9 and 11): walls and floor behind the data, the visible faces
// of every cell walked so that nearer faces cover farther ones, the floor grid between the cells,
// and the walls and floor edges in front of the data. One back-to-front pass, no depth buffer.

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <span>

#include "controls/chart_clip.h"
#include "controls/chart_drawers.h"
#include "controls/chart_labels.h"

namespace controls {

using namespace platform::gdi;

namespace {

bool IsStackedType(int type) {
    return type == 3 || type == 4 || type == 6 || type == 7 || type == 9 || type == 11;
}

Pen StockPen(int which) { return Pen::From(GetStockObject(which)); }
Brush StockBrush(int which) { return Brush::From(GetStockObject(which)); }

// The world extents of the walls.
struct WallExtents {
    int pitch = 0;      // of one row
    int width = 0;      // Wd
    int depth = 0;      // Dp
    int height = 0;     // H
};

WallExtents ExtentsOf(const ChartState& s) {
    const int type = s.ChartType();
    const int n = s.SeriesCount();
    WallExtents e;
    const int bar = type == 7 && n > 0 ? s.BarWidth / n * n : s.BarWidth;
    e.pitch = bar + s.BarGap;
    e.width = s.Definition.CategoryAxis.Count * e.pitch;
    e.depth = (s.CellDepth + s.DepthGap) * (IsStackedType(type) ? 1 : n);
    e.height = s.CellHeight * s.Definition.ValueAxis.Count;
    return e;
}

POINT Screen(const ChartState& s, WorldPoint p) { return ProjectTurned(s, TurnPoint(p)); }

void WorldLine(HDC dc, const ChartState& s, WorldPoint a, WorldPoint b) {
    POINT pa, pb;
    ProjectSegment(s, a, b, &pa, &pb);
    GuardedLine(dc, pa, pb);
}

void WorldPolygon(HDC dc, const ChartState& s, std::initializer_list<WorldPoint> corners) {
    Point points[4];
    int k = 0;
    for (const WorldPoint& p : corners) points[k++] = Screen(s, p);
    GuardedPolygon(dc, std::span<const Point>(points, static_cast<std::size_t>(k)));
}

// The series style entry of a cell: its series, or with one series and varied colours the next
// of the twelve colours per cell.
const SeriesStyle* StyleOf(const ChartState& s, int cell) {
    const int v = s.ViewRowCount;
    if (v <= 0) return nullptr;
    const int index = s.VaryColors != 0 && s.SeriesCount() == 1 ? cell % 12 : cell / v;
    if (index < 0 || index >= s.StyleCount()) return nullptr;
    return &s.SeriesStyles[static_cast<std::size_t>(index)];
}

// One drawer call: the cache of turned points, the painter's order entry, the cell counts.
class ProjectedPass {
public:
    ProjectedPass(HDC dc, ChartState& s, ChartScratch& scratch) : dc_(dc), s_(s), scratch_(scratch) {}

    // False when the pass draws nothing (no device context, Degradation 3, no cache memory).
    bool Begin() {
        if (dc_ == nullptr || s_.Degradation == 3) return false;
        try {
            SetDrawOrder(dc_, s_, cache_);
        } catch (const std::bad_alloc&) {
            return false;
        }
        view_ = ViewInUse(s_);
        entry_ = PainterOrder(s_.Projection, view_);
        v_ = std::max(s_.ViewRowCount, 0);
        n_ = std::max(s_.SeriesCount(), 0);
        cells_ = v_ * n_;
        return true;
    }

    int V() const { return v_; }
    int N() const { return cells_; }
    int Series() const { return n_; }
    int View() const { return view_; }
    int B(int i) const { return entry_.b[i]; }

    // The four corners of face entry `entry` turned and projected.
    bool FacePoints(int entry, POINT out[4]) {
        if (entry < 0 || static_cast<std::size_t>(4 * entry + 3) >= scratch_.Faces.size()) return false;
        for (int k = 0; k < 4; ++k) {
            const int point = scratch_.Faces[static_cast<std::size_t>(4 * entry + k)];
            if (s_.Projection == 1)
                ProjectParallel(scratch_, point, k, s_.OriginX, s_.OriginY, cache_, out);
            else
                ProjectPerspective(scratch_, point, k, s_.EyeX, s_.EyeY, s_.EyeZ, s_.OriginX, s_.OriginY, cache_, out);
        }
        return true;
    }

    // Face `face` (0 to 5) of box cell `cell` drawn in slot `slot`.
    void BoxFace(int cell, int face, int slot) {
        const std::size_t at = static_cast<std::size_t>(6 * cell + face);
        if (at >= scratch_.FaceList.size()) return;
        POINT points[4];
        if (FacePoints(scratch_.FaceList[at], points)) DrawFace(dc_, s_, points, cell, slot);
    }
    void Slot(int cell, int slot) { BoxFace(cell, s_.DrawOrder[slot], slot); }

    const WorldPoint& Corner(int cell, int corner) const {
        static const WorldPoint none{};
        const std::size_t at = static_cast<std::size_t>(8 * cell + corner);
        return at < scratch_.Points.size() ? scratch_.Points[at] : none;
    }

    // The cells in the walk of bars, areas and ribbons.
    template <typename F>
    void WalkGroups(F&& draw) const {
        const int n = cells_;
        if (n == 0) return;
        if (B(4) != 0) {
            const int g = B(3) != 0 ? n : std::max(v_, 1);
            for (int start = 0; start < n; start += g)
                for (int c = std::min(start + g, n) - 1; c >= start; --c) draw(c);
        } else {
            const int g = B(3) != 0 ? std::max(v_, 1) : n;
            const int groups = (n + g - 1) / g;
            for (int gi = groups - 1; gi >= 0; --gi)
                for (int c = gi * g; c < std::min(gi * g + g, n); ++c) draw(c);
        }
    }

    // Floor grid around a cell and in the empty columns, for the grid-drawing types.
    void EmptyColumns(int code_a, int code_b) {
        const int k = s_.Definition.CategoryAxis.Count - v_ - 1;
        if (k <= 0) return;
        for (int c = 0; c < k * n_; ++c) {
            DrawCellGrid(dc_, s_, c, view_, code_a);
            DrawCellGrid(dc_, s_, c, view_, code_b);
        }
    }

    HDC dc() const { return dc_; }
    ChartState& state() const { return s_; }
    ChartScratch& scratch() const { return scratch_; }
    RotatedCache& cache() { return cache_; }

private:
    HDC dc_;
    ChartState& s_;
    ChartScratch& scratch_;
    RotatedCache cache_;
    PainterEntry entry_{};
    int view_ = 0;
    int v_ = 0;
    int n_ = 0;
    int cells_ = 0;
};

// The walk with the floor grid of types 1, 2, 5 and 8 around every cell.
template <typename F>
void WalkWithGrid(ProjectedPass& pass, F&& cell_faces) {
    HDC dc = pass.dc();
    const ChartState& s = pass.state();
    const bool b4 = pass.B(4) != 0;
    if (b4) pass.EmptyColumns(12, 13);
    pass.WalkGroups([&](int c) {
        DrawCellGrid(dc, s, c, pass.View(), b4 ? 2 : 0);
        cell_faces(c);
        DrawCellGrid(dc, s, c, pass.View(), b4 ? 3 : 1);
    });
    if (!b4) pass.EmptyColumns(10, 11);
}

// The right or left side face only at the end cells of a series.
bool SideFaceShown(const ProjectedPass& pass, int cell) {
    const int r = cell % std::max(pass.V(), 1);
    return (pass.B(2) == 2 && r == pass.V() - 1) || (pass.B(2) == 4 && r == 0);
}

// The bottom face instead of the top for a bar that hangs below the base.
void BarFaces(ProjectedPass& pass, int c, bool top, bool flip) {
    if (top) {
        const bool below = flip && pass.Corner(c, 0).y <= 0;
        const int face = pass.state().DrawOrder[0];
        pass.BoxFace(c, below ? (face == 0 ? 5 : 0) : face, 0);
    }
    pass.Slot(c, 1);
    pass.Slot(c, 2);
}

// The part of an area cell below 0, capped in the floor plane.
void AreaCap(ProjectedPass& pass, int c) {
    const WorldPoint p2 = pass.Corner(c, 2), p3 = pass.Corner(c, 3);
    const int yl = p3.y, yr = p2.y;
    if (yl >= 0 && yr >= 0) return;
    int from = p3.x, to = p2.x;
    if (yl >= 0 || yr >= 0) {
        const std::int64_t dy = std::llabs(std::int64_t{yr} - yl);
        const int cross = dy == 0 ? p3.x
                                  : static_cast<int>(p3.x + std::llabs(std::int64_t{p2.x} - p3.x) * std::llabs(std::int64_t{yl}) / dy);
        if (yl < 0)
            to = cross;
        else
            from = cross;
    }
    const ChartState& s = pass.state();
    const int near_z = pass.Corner(c, 0).z, far_z = p3.z;
    POINT points[4] = {Screen(s, {from, 0, near_z}), Screen(s, {to, 0, near_z}), Screen(s, {to, 0, far_z}),
                       Screen(s, {from, 0, far_z})};
    DrawFace(pass.dc(), s, points, c, 0);
}

// Ribbons: the face of each is front or side by how it turns on the screen.
bool RibbonFront(const ChartState& s, int view, bool b4, const POINT p[4]) {
    if (p[0].y != p[1].y) {
        const std::int64_t xe = p[0].x + std::int64_t{p[1].x - p[0].x} * (p[2].y - p[0].y) / (p[1].y - p[0].y);
        return (p[2].x < xe && p[1].y < p[0].y) || (p[2].x > xe && p[1].y > p[0].y);
    }
    bool front = !(p[2].y < p[0].y);
    const bool parallel = s.Projection == 1;
    const bool swapped = b4 ? (view == 1 || view == 2 || (!parallel && view == 3))
                            : (view == 0 || (parallel && view == 7));
    if (swapped) front = !front;
    return front;
}

}  // namespace

void DrawFace(HDC dc, const ChartState& s, const POINT points[4], int cell, int slot) {
    if (dc == nullptr || cell < 0 || cell >= std::max(s.ViewRowCount, 0) * std::max(s.SeriesCount(), 0)) return;
    const SeriesStyle* style = StyleOf(s, cell);
    if (style == nullptr) return;
    const Brush brush = slot == 0 ? style->FrontBrush : slot == 1 ? style->SideBrush : style->TopBrush;
    if (!brush) return;
    const int type = s.ChartType();
    const Pen old_pen = dc->CurrentPen();
    const Brush old_brush = dc->Select(brush);
    const Pen outline = s.OutlinePen ? s.OutlinePen : old_pen;
    const std::span<const Point> polygon(points, 4);
    if (slot != 1 || !(type == 1 || type == 3 || type == 9)) {
        dc->Select(outline);
        GuardedPolygon(dc, polygon);
    } else {
        // The near face of a band: filled without outline, then only its top and bottom edges
        // and the ends of the band, so that neighbouring cells join without seams.
        dc->Select(StockPen(NULL_PEN));
        GuardedPolygon(dc, polygon);
        dc->Select(outline);
        const auto edge = [&](int a, int b) {
            GuardedLine(dc, points[a], points[b]);
        };
        edge(0, 1);
        edge(3, 2);
        const int v = std::max(s.ViewRowCount, 1);
        const bool first = cell % v == 0, last = cell % v == v - 1;
        const int b1 = s.DrawOrder[1];
        if ((b1 == 1 && first) || (b1 == 3 && last))
            edge(0, 3);
        else if ((b1 == 1 && last) || (b1 == 3 && first))
            edge(1, 2);
    }
    if (old_pen) dc->Select(old_pen);
    if (old_brush) dc->Select(old_brush);
}

void DrawCellGrid(HDC dc, const ChartState& s, int cell, int view, int code) {
    const int type = s.ChartType();
    if (dc == nullptr || !(type == 1 || type == 2 || type == 5 || type == 8)) return;
    if ((s.GridMode != 3 && s.GridMode != 4) || s.Degradation > 1) return;
    const int count = s.Definition.CategoryAxis.Count;
    const int v = s.ViewRowCount;
    const bool empty = code >= 10;
    const int k = empty ? count - v - 1 : v;
    if (k <= 0 || cell < 0) return;
    const int base = empty ? code - 10 : code;
    const int r = cell % k, series = cell / k;
    const int q = type == 5 ? s.BarWidth + s.BarGap : s.CellWidth;
    const int p = s.CellDepth + s.DepthGap;
    const int left = empty ? (r + count - k) * q : r * q;
    const int near_z = (series + 1) * p;
    const Pen old = dc->Select(s.GridPen);
    const auto front = [&](int from_x) { WorldLine(dc, s, {from_x, 0, near_z}, {from_x + q, 0, near_z}); };
    if (base == 1 || base == 2) {
        const int depth_x = empty ? left : left + q;
        WorldLine(dc, s, {depth_x, 0, series * p}, {depth_x, 0, near_z});
        if ((base == 1 && (view == 0 || view == 7)) || (base == 2 && (view == 3 || view == 4))) front(left);
        if (!empty && r == k - 1 && (type != 5 || v < count)) front((r + 1) * q);
    } else if ((base == 0 && (view == 5 || view == 6)) || (base == 3 && (view == 1 || view == 2))) {
        front(left);
    }
    if (old) dc->Select(old);
}

void DrawWallPiece(HDC dc, const ChartState& s, int piece) {
    if (dc == nullptr) return;
    const WallExtents e = ExtentsOf(s);
    const int wd = e.width, dp = e.depth, h = e.height;
    const bool frame3d = (s.PlotBorder & kPanel3D) != 0;
    const bool filled = (s.Definition.Styles & CHF_FILLPANELS) != 0 || frame3d;
    const bool wall_grid = s.GridMode == 2 || s.GridMode == 4;
    const Pen old_pen = dc->Select(s.FramePen);
    const Brush old_brush = dc->Select(filled ? s.PlotPanelBrush : StockBrush(NULL_BRUSH));
    const auto in_wall_brush = [&](std::initializer_list<WorldPoint> a, std::initializer_list<WorldPoint> b) {
        const Brush panel = dc->Select(s.WallBrush);
        WorldPolygon(dc, s, a);
        WorldPolygon(dc, s, b);
        if (panel) dc->Select(panel);
    };
    const auto grid = [&](auto line_at) {
        const Pen frame = dc->Select(s.GridPen);
        for (int i = 1; i < s.Definition.ValueAxis.Count; ++i) line_at(i * s.CellHeight);
        if (frame) dc->Select(frame);
    };
    switch (piece) {
        case 0:
            WorldPolygon(dc, s, {{0, 0, 0}, {0, h, 0}, {wd, h, 0}, {wd, 0, 0}});
            if (frame3d)
                in_wall_brush({{0, h, 0}, {-5, h, -5}, {wd, h, -5}, {wd, h, 0}},
                              {{wd, 0, 0}, {wd, -5, -5}, {wd, h, -5}, {wd, h, 0}});
            if (wall_grid) grid([&](int y) { WorldLine(dc, s, {0, y, 0}, {wd, y, 0}); });
            break;
        case 1:
            WorldPolygon(dc, s, {{0, 0, 0}, {0, 0, dp}, {0, h, dp}, {0, h, 0}});
            if (frame3d)
                in_wall_brush({{0, h, 0}, {0, h, dp}, {-5, h, dp}, {-5, h, -5}},
                              {{0, 0, dp}, {0, h, dp}, {-5, h, dp}, {-5, -5, dp}});
            if (wall_grid) grid([&](int y) { WorldLine(dc, s, {0, y, 0}, {0, y, dp}); });
            break;
        case 2:
            if ((s.Definition.Styles & CHF_FILLPANELS) == 0) break;
            WorldPolygon(dc, s, {{0, 0, 0}, {0, 0, dp}, {wd, 0, dp}, {wd, 0, 0}});
            if (frame3d)
                in_wall_brush({{0, 0, dp}, {wd, 0, dp}, {wd, -5, dp}, {-5, -5, dp}},
                              {{wd, 0, 0}, {wd, 0, dp}, {wd, -5, dp}, {wd, -5, -5}});
            break;
        case 3:
            WorldLine(dc, s, {0, 0, dp}, {wd, 0, dp});
            break;
        case 4:
            if (!frame3d) WorldLine(dc, s, {wd, 0, 0}, {wd, 0, dp});
            break;
        case 5: {
            const Pen frame = dc->Select(s.GridPen);
            for (int i = 1; i < s.Definition.CategoryAxis.Count; ++i) WorldLine(dc, s, {i * e.pitch, 0, 0}, {i * e.pitch, 0, dp});
            if (frame) dc->Select(frame);
            break;
        }
        default:
            break;
    }
    if (old_brush) dc->Select(old_brush);
    if (old_pen) dc->Select(old_pen);
}

void DrawWalls(HDC dc, const ChartState& s, bool before) {
    if (dc == nullptr || s.Degradation >= 2) return;
    const PainterEntry& e = PainterOrder(s.Projection, ViewInUse(s));
    const Pen old = dc->Select(s.GridPen);
    const bool floor_lines = IsStackedType(s.ChartType()) && (s.GridMode == 3 || s.GridMode == 4);
    if (floor_lines && e.b[0] == (before ? 0 : 5)) DrawWallPiece(dc, s, 5);
    DrawWallPiece(dc, s, e.b[1] == (before ? 1 : 3) ? 0 : 3);
    if (e.b[2] == (before ? 2 : 4)) {
        DrawWallPiece(dc, s, 2);
        DrawWallPiece(dc, s, 1);
    } else {
        DrawWallPiece(dc, s, 4);
    }
    if (old) dc->Select(old);
}

namespace {

// What every projected drawer does around its cells.
template <typename F>
void ProjectedDrawer(HDC dc, ChartState& s, ChartScratch& scratch, bool null_pen, F&& cells) {
    ProjectedPass pass(dc, s, scratch);
    if (!pass.Begin()) return;
    const Pen old = null_pen ? dc->Select(StockPen(NULL_PEN)) : Pen();
    DrawWalls(dc, s, true);
    cells(pass);
    DrawWalls(dc, s, false);
    if (old) dc->Select(old);
}

}  // namespace

void DrawProjectedBars(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    ProjectedDrawer(dc, s, scratch, true, [](ProjectedPass& pass) {
        WalkWithGrid(pass, [&](int c) { BarFaces(pass, c, true, true); });
    });
}

void DrawProjectedAreas(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    ProjectedDrawer(dc, s, scratch, true, [](ProjectedPass& pass) {
        WalkWithGrid(pass, [&](int c) {
            pass.Slot(c, 0);
            AreaCap(pass, c);
            pass.Slot(c, 1);
            if (SideFaceShown(pass, c)) pass.Slot(c, 2);
        });
    });
}

void DrawProjectedStackedAreas(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    ProjectedDrawer(dc, s, scratch, false, [](ProjectedPass& pass) {
        const int v = pass.V(), n = pass.Series();
        const auto faces = [&](int c) {
            pass.Slot(c, 1);
            if (SideFaceShown(pass, c)) pass.Slot(c, 2);
            if (c / v == n - 1) pass.Slot(c, 0);
        };
        if (v == 0) return;
        if (pass.B(4) != 0) {
            for (int c = pass.N() - 1; c >= 0; --c) faces(c);
        } else {
            for (int series = n - 1; series >= 0; --series)
                for (int r = 0; r < v; ++r) faces(series * v + r);
        }
    });
}

void DrawProjectedStackedBars(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    ProjectedDrawer(dc, s, scratch, false, [](ProjectedPass& pass) {
        const int v = pass.V(), n = pass.Series();
        const bool clustered = pass.state().ChartType() == 7;
        const auto faces = [&](int series, int r) {
            const int c = series * v + r;
            BarFaces(pass, c, clustered || series == n - 1, clustered);
        };
        if (pass.B(4) != 0) {
            for (int r = v - 1; r >= 0; --r)
                for (int series = n - 1; series >= 0; --series) faces(series, r);
        } else {
            for (int r = 0; r < v; ++r)
                for (int series = 0; series < n; ++series) faces(series, r);
        }
    });
}

void DrawProjectedRibbons(HWND, HDC dc, ChartState& s, ChartScratch& scratch) {
    ProjectedDrawer(dc, s, scratch, true, [](ProjectedPass& pass) {
        HDC dc = pass.dc();
        const ChartState& s = pass.state();
        WalkWithGrid(pass, [&](int c) {
            const std::size_t at = static_cast<std::size_t>(6 * c);
            POINT points[4];
            if (at >= pass.scratch().FaceList.size() || !pass.FacePoints(pass.scratch().FaceList[at], points)) return;
            const SeriesStyle* style = StyleOf(s, c);
            if (style == nullptr) return;
            const bool front = RibbonFront(s, pass.View(), pass.B(4) != 0, points);
            const Brush brush = front ? style->FrontBrush : style->SideBrush;
            if (!brush) return;
            const Brush old_brush = dc->Select(brush);
            const Pen old_pen = s.OutlinePen ? dc->Select(s.OutlinePen) : Pen();
            GuardedPolygon(dc, std::span<const Point>(points, 4));
            if (old_pen) dc->Select(old_pen);
            if (old_brush) dc->Select(old_brush);
        });
    });
}

}  // namespace controls
