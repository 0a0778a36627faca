#pragma once
// The chart's world and plot geometry of one paint: the projected family's boxes, ribbons and
// X-placed cells, their turn for the view position and their projection to the screen, and the
// flat family's polygons and segments. Everything here lives for one paint only, in a
// ChartScratch that the paint owns.

#include <cstdint>
#include <vector>

#include "controls/chart_state.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HDC;
using platform::ui::POINT;
using platform::ui::RECT;

// A world point (projected family: x along the rows, y up, z towards the viewer) or a plot point
// of the flat family (x right, y up from the base; z unused).
struct WorldPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

// The paint's scratch: world points, four point numbers per face entry (six face entries per
// box cell), and the face entry used for each face of each cell.
struct ChartScratch {
    std::vector<WorldPoint> Points;
    std::vector<std::int32_t> Faces;
    std::vector<std::int32_t> FaceList;
};

// Turned points of one drawing pass; an entry whose x is 0 is empty and is turned again.
using RotatedCache = std::vector<WorldPoint>;

// ---- Shared rules of the chart's geometry ----

// The types whose points stand on the ticks (their rows are joined, one segment fewer than
// rows): 20, 21, 28 to 31, 34, 35, 39, 40, 41 and 43. The clip, the geometry, the axes and the
// panels all ask this one predicate.
bool IsPointType(int type);
bool IsHorizontalBarType(int type);
// Pixels of one row's slot: BarWidth + BarGap, except types 7, 23, 24, 26 and 27, whose bar
// width is first rounded down to a multiple of the series count, and type 33, rounded down to a
// multiple of the series count - 1 (a count that would divide by 0 leaves the width as it is).
int SlotWidth(const ChartState& state);
// (level - 1) x 0.2, at most 0.6.
double GapFraction(int level);
// The view position in use: the animation's while it runs, else the chosen one.
int ViewInUse(const ChartState& state);
// trunc(value) held in 32 bits (NaN gives 0, values beyond the range its ends).
std::int32_t TruncToInt(double value);

// The stored row record's size for the state's value type; 0 for an unknown value type.
std::uint32_t RowRecordSize(const ChartState& state);

// A stored row read into a buffer of the row's size, and its fields.
class RowReader {
public:
    explicit RowReader(const ChartState& state);
    // Reads stored row `index`; false when it cannot be read.
    bool Read(std::int64_t index);
    double X() const;
    std::int64_t IntX() const;
    double Value(int series) const;
    std::int64_t IntValue(int series) const;
    // trunc(ValueScale x value).
    std::int32_t Scaled(int series) const;
    const char* Label() const;

private:
    const ChartState& state_;
    std::vector<std::uint8_t> record_;
};

// ---- Projected geometry ----

// Types 1 to 8 and 11 from the rows in view; false when a row cannot be read (the cells built
// so far stay) or the value type is unknown.
bool BuildBoxGeometry(ChartState& state, ChartScratch& scratch);
// Types 9 and 32, placed by X value; sets ViewRowCount; on failure Degradation 3.
bool BuildXYGeometry(ChartState& state, ChartScratch& scratch);

// The painter's order entry of a projection (1 parallel, else perspective) and view position:
// b0 top or bottom face, b1 near or far face, b2 right or left face, b3 and b4 the cell walk
// order, b5 the category-axis and b6 the value-axis placement codes.
struct PainterEntry {
    std::int8_t b[7];
};
const PainterEntry& PainterOrder(int projection, int view);

// The view matrix (a turn about the vertical axis by 45 degrees per position), shared by every
// chart of the process and set again before each use.
void SetViewMatrix(int tilt, int view);
WorldPoint TurnPoint(WorldPoint p);
void RotatePoint(const ChartScratch& scratch, int point, RotatedCache& cache);
bool ProjectParallel(const ChartScratch& scratch, int point, int slot, int origin_x, int origin_y, RotatedCache& cache,
                     POINT* screen);
bool ProjectPerspective(const ChartScratch& scratch, int point, int slot, int eye_x, int eye_y, int eye_z, int origin_x,
                        int origin_y, RotatedCache& cache, POINT* screen);
// A turned point to the screen with the state's projection, origin and eye.
POINT ProjectTurned(const ChartState& state, WorldPoint turned);
// Two world points that are not in the scratch (walls, grid lines, axes), turned and projected.
void ProjectSegment(const ChartState& state, WorldPoint a, WorldPoint b, POINT* screen_a, POINT* screen_b);
// Before each projected drawer: winding fill, the cache cleared, the view matrix set, b0 to b2
// copied into DrawOrder.
void SetDrawOrder(HDC dc, ChartState& state, RotatedCache& cache);

// ---- Flat geometry ----

// Types 20 to 31, 33 to 37 and 39 to 43; false when a row cannot be read, for the clustered
// types without series, type 33 with one series, or a type-42 row of zeros.
bool BuildFlatGeometry(ChartState& state, ChartScratch& scratch);

// Where the flat cells stand in Points. Polygons own 4 points, segments 2.
//   - 25, 26, 27, 42, 22, 23, 24: polygon s x k + r.
//   - 20, 21: polygon s x (k - 1) + r.
//   - 28 to 31, 39 to 41, 43: segment s x (k - 1) + r (points 2c, 2c + 1).
//   - 33: series 0's polygons 0 .. k - 2, the closing polygon k - 1 and the opening one k
//     (zero when absent), then series s >= 1 row r at polygon k + 1 + (s - 1) x k + r.
//   - 34, 35: series 0's polygons 0 .. k - 2; then from point 4 (k - 1) the segments, series s
//     >= 1 at segment (s - 1) x (k - 1) + r.
//   - 36, 37: series 0's polygons 0 .. k - 1; then from point 4k the segments, each series
//     s >= 1 owning k + 1 of them: the opening one, the k - 1 joins, the closing one (zero when
//     absent).
struct FlatCellLayout {
    int polygons = 0;      // polygons in front
    int segment_base = 0;  // first point of the segments
    int segments_per_series = 0;
};
FlatCellLayout FlatLayoutOf(int type, int series_count, int positions);

}  // namespace controls
