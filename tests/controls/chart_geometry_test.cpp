// The world geometry of the projected family, the rows placed by X value, the view turn and both
// projections, the painter's order table, and the flat family's polygons and segments, against
// tables worked out by hand from the chart's rules.

#include <gtest/gtest.h>

#include <vector>

#include "controls/chart_geometry.h"
#include "controls/chart_paint.h"

namespace controls {
namespace {

// A state with a store of integer rows (X = row number unless given), and the layout set by hand.
class GeometryTest : public ::testing::Test {
protected:
    void Make(int type, int series, const std::vector<std::vector<std::int32_t>>& rows, std::vector<std::int32_t> xs = {}) {
        ChartDefinition d;
        d.ChartType = type;
        d.SeriesCount = series;
        d.ValueType = kValueInt;
        d.CategoryAxis.Count = static_cast<std::int32_t>(rows.size());
        d.CategoryAxis.Step = ChartNumber::FromInt(1);
        d.ValueAxis.Count = 5;
        d.ValueAxis.Step = ChartNumber::FromInt(1);
        state_ = NewChartState(d);
        ChartState& s = *state_;
        ASSERT_EQ(RecordArrayCreate(kRecordArrayInOrder, RowRecordSize(s), 5000, 5000, &s.Rows), kStoreDone);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::uint8_t> record(RowRecordSize(s), 0);
            const std::int32_t x = xs.empty() ? static_cast<std::int32_t>(r) : xs[r];
            std::memcpy(record.data(), &x, 4);
            std::memcpy(record.data() + 4, rows[r].data(), 4 * rows[r].size());
            std::uint32_t at = 0;
            ASSERT_EQ(RecordArrayAppend(s.Rows, record.data(), &at), kStoreDone);
        }
        s.RowCount = static_cast<std::int32_t>(rows.size());
        s.ViewRowCount = s.RowCount;
        s.LastRow = s.RowCount - 1;
        s.BarWidth = 10;
        s.BarGap = 4;
        s.CellDepth = 6;
        s.DepthGap = 2;
        s.CellHeight = 10;
        s.ValueScale = 1;
        s.XScale = 10;
    }
    void TearDown() override {
        if (state_ != nullptr) RecordArrayDestroy(state_->Rows);
    }
    WorldPoint P(int i) const { return scratch_.Points.at(static_cast<std::size_t>(i)); }
    // The eight corners of box cell c.
    std::vector<WorldPoint> Box(int c) const {
        std::vector<WorldPoint> out;
        for (int k = 0; k < 8; ++k) out.push_back(P(8 * c + k));
        return out;
    }
    std::vector<WorldPoint> Quad(int c) const { return {P(4 * c), P(4 * c + 1), P(4 * c + 2), P(4 * c + 3)}; }

    std::shared_ptr<ChartState> state_;
    ChartScratch scratch_;
};

// Two series and three rows: series 0 is 2, 4, 6; series 1 is -3, 5, 1. Slots of 10 + 4, depth
// 6 + 2.
const std::vector<std::vector<std::int32_t>> kRows = {{2, -3}, {4, 5}, {6, 1}};

std::vector<WorldPoint> BoxOf(int l, int r, int tl, int tr, int bl, int br, int far_z, int near_z) {
    return {{l, tl, near_z}, {r, tr, near_z}, {r, tr, far_z}, {l, tl, far_z},
            {l, bl, near_z}, {r, br, near_z}, {r, br, far_z}, {l, bl, far_z}};
}

TEST_F(GeometryTest, BoxCellsOfEachProjectedType) {
    struct Case {
        int type;
        int cell;
        std::vector<WorldPoint> corners;
        int view_rows;
    };
    const Case cases[] = {
        {5, 0, BoxOf(2, 12, 2, 2, 0, 0, 0, 6), 3},
        {5, 3, BoxOf(2, 12, -3, -3, 0, 0, 8, 14), 3},
        {1, 0, BoxOf(2, 12, 2, 4, 0, 0, 0, 6), 2},
        {1, 3, BoxOf(16, 26, 5, 1, 0, 0, 8, 14), 2},
        {2, 3, BoxOf(16, 26, 5, 1, 0, 0, 8, 14), 2},
        {3, 2, BoxOf(2, 12, 5, 9, 2, 4, 0, 6), 2},
        {3, 3, BoxOf(16, 26, 9, 7, 4, 6, 0, 6), 2},
        {6, 3, BoxOf(2, 12, 5, 5, 2, 2, 0, 6), 3},
        {6, 5, BoxOf(30, 40, 7, 7, 6, 6, 0, 6), 3},
        {7, 4, BoxOf(21, 26, 5, 5, 0, 0, 0, 6), 3},
        {11, 0, BoxOf(2, 12, 20, 20, 0, 0, 0, 6), 3},
        {11, 4, BoxOf(16, 26, 50, 50, 22, 22, 0, 6), 3},
        {11, 5, BoxOf(30, 40, 50, 50, 42, 42, 0, 6), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cell " << c.cell);
        Make(c.type, 2, kRows);
        scratch_ = {};
        scratch_.Points.assign(static_cast<std::size_t>(ScratchSize(*state_, 0)), {});
        EXPECT_TRUE(BuildBoxGeometry(*state_, scratch_));
        EXPECT_EQ(Box(c.cell), c.corners);
        EXPECT_EQ(state_->ViewRowCount, c.view_rows);
        // Faces: entry 6c + f holds the corners of face f plus 8c; the list names the entry.
        EXPECT_EQ(scratch_.FaceList.at(6 * c.cell + 2), 6 * c.cell + 2);
        EXPECT_EQ(std::vector<std::int32_t>(scratch_.Faces.begin() + 4 * (6 * c.cell + 2), scratch_.Faces.begin() + 4 * (6 * c.cell + 3)),
                  (std::vector<std::int32_t>{8 * c.cell + 1, 8 * c.cell + 2, 8 * c.cell + 6, 8 * c.cell + 5}));
        RecordArrayDestroy(state_->Rows);
        state_ = nullptr;
    }
}

TEST_F(GeometryTest, RibbonsAndTheHundredPerCentRowOfZeros) {
    Make(8, 2, kRows);
    EXPECT_TRUE(BuildBoxGeometry(*state_, scratch_));
    EXPECT_EQ(state_->ViewRowCount, 2);
    EXPECT_EQ(Quad(3), (std::vector<WorldPoint>{{10, 5, 14}, {20, 1, 14}, {20, 1, 8}, {10, 5, 8}}));
    EXPECT_EQ(scratch_.FaceList.at(18), 3);
    EXPECT_EQ(std::vector<std::int32_t>(scratch_.Faces.begin() + 12, scratch_.Faces.begin() + 16),
              (std::vector<std::int32_t>{12, 13, 14, 15}));
    RecordArrayDestroy(state_->Rows);
    scratch_ = {};
    // A type-11 row of zeros gives its cells height 0 instead of dividing by zero.
    Make(11, 2, {{0, 0}, {1, 1}});
    EXPECT_TRUE(BuildBoxGeometry(*state_, scratch_));
    EXPECT_EQ(Box(2), BoxOf(2, 12, 0, 0, 0, 0, 0, 6));
    EXPECT_EQ(Box(3), BoxOf(16, 26, 50, 50, 25, 25, 0, 6));
}

TEST_F(GeometryTest, RowsPlacedByXInterpolateAtTheOriginAndTheAxisEnd) {
    // X 0, 2, 4, 6, 8; values 10 ... 50; origin 1, 4 steps of 1: the axis ends at 5.
    Make(32, 1, {{10}, {20}, {30}, {40}, {50}}, {0, 2, 4, 6, 8});
    state_->Definition.CategoryAxis.Origin = ChartNumber::FromInt(1);
    state_->Definition.CategoryAxis.Count = 4;
    EXPECT_TRUE(BuildXYGeometry(*state_, scratch_));
    EXPECT_EQ(state_->ViewRowCount, 3);
    EXPECT_EQ(Quad(0), (std::vector<WorldPoint>{{0, 15, 0}, {10, 20, 0}, {10, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(Quad(1), (std::vector<WorldPoint>{{10, 20, 0}, {30, 30, 0}, {30, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(Quad(2), (std::vector<WorldPoint>{{30, 30, 0}, {40, 35, 0}, {40, 0, 0}, {30, 0, 0}}));
    RecordArrayDestroy(state_->Rows);

    // Type 9 builds boxes in one depth slot.
    scratch_ = {};
    Make(9, 1, {{10}, {20}, {30}, {40}, {50}}, {0, 2, 4, 6, 8});
    state_->Definition.CategoryAxis.Origin = ChartNumber::FromInt(1);
    state_->Definition.CategoryAxis.Count = 4;
    EXPECT_TRUE(BuildXYGeometry(*state_, scratch_));
    EXPECT_EQ(Box(0), BoxOf(0, 10, 15, 20, 0, 0, 0, 6));
    RecordArrayDestroy(state_->Rows);

    // A single usable row, or none beyond the origin: level 3.
    scratch_ = {};
    Make(32, 1, {{10}, {20}}, {0, 2});
    state_->Definition.CategoryAxis.Origin = ChartNumber::FromInt(-5);
    state_->Definition.CategoryAxis.Count = 1;
    EXPECT_FALSE(BuildXYGeometry(*state_, scratch_));
    EXPECT_EQ(state_->Degradation, 3);
    state_->Degradation = 0;
    state_->Definition.CategoryAxis.Origin = ChartNumber::FromInt(10);
    EXPECT_FALSE(BuildXYGeometry(*state_, scratch_));
    EXPECT_EQ(state_->Degradation, 3);
}

TEST(ChartProjection, TheEightViewsTurnedAndProjected) {
    struct Case {
        int view;
        WorldPoint turned;
        POINT parallel, perspective;
    };
    // The point (10, 20, 30) with the origin at (100, 100) and the eye at (300, 50, 300).
    const Case cases[] = {
        {0, {10, 20, 30}, {89, 101}, {78, 83}},     {1, {28, 20, 14}, {118, 90}, {115, 81}},
        {2, {30, 20, -10}, {137, 73}, {139, 79}},   {3, {14, 20, -28}, {133, 61}, {139, 77}},
        {4, {-10, 20, -30}, {111, 59}, {119, 77}},  {5, {-28, 20, -14}, {82, 71}, {87, 78}},
        {6, {-30, 20, 10}, {63, 88}, {59, 81}},     {7, {-14, 20, 28}, {67, 100}, {54, 83}},
    };
    ChartScratch scratch;
    scratch.Points = {{10, 20, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        SetViewMatrix(0, c.view);
        RotatedCache cache(1);
        RotatePoint(scratch, 0, cache);
        EXPECT_EQ(cache[0], c.turned);
        POINT screen[4];
        EXPECT_TRUE(ProjectParallel(scratch, 0, 2, 100, 100, cache, screen));
        EXPECT_EQ(screen[2], c.parallel);
        EXPECT_TRUE(ProjectPerspective(scratch, 0, 1, 300, 50, 300, 100, 100, cache, screen));
        EXPECT_EQ(screen[1], c.perspective);
    }
    // A point at the eye's depth goes to the eye's foot.
    SetViewMatrix(0, 0);
    scratch.Points = {{5, 5, 300}};
    RotatedCache cache(1);
    POINT screen[4];
    EXPECT_TRUE(ProjectPerspective(scratch, 0, 0, 300, 50, 300, 100, 100, cache, screen));
    EXPECT_EQ(screen[0], (POINT{400, 50}));
}

TEST(ChartProjection, ThePaintersOrderTable) {
    struct Row {
        int projection, view;
        std::array<int, 7> b;
    };
    const Row rows[] = {
        {1, 0, {0, 1, 2, 0, 0, 0, 1}}, {1, 3, {0, 3, 4, 1, 1, 5, 2}}, {1, 4, {0, 3, 4, 1, 1, 1, 2}},
        {1, 7, {0, 1, 2, 0, 0, 3, 1}}, {2, 5, {0, 3, 4, 1, 0, 4, 3}}, {2, 7, {0, 3, 2, 1, 0, 4, 3}},
    };
    for (const Row& r : rows) {
        const PainterEntry& e = PainterOrder(r.projection, r.view);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(e.b[i], r.b[static_cast<std::size_t>(i)]) << r.projection << "/" << r.view << " b" << i;
    }
}

TEST_F(GeometryTest, FlatEdgeCases) {
    // Type 27: each series shifted by three quarters of a sub-slot (30 / 3 = 10).
    Make(27, 3, {{1, 2, 3}, {4, 5, 6}});
    state_->BarWidth = 30;
    state_->BarGap = 6;
    EXPECT_TRUE(BuildFlatGeometry(*state_, scratch_));
    EXPECT_EQ(Quad(2), (std::vector<WorldPoint>{{7, 2, 0}, {17, 2, 0}, {17, 0, 0}, {7, 0, 0}}));   // series 1, row 0
    EXPECT_EQ(Quad(5), (std::vector<WorldPoint>{{51, 6, 0}, {61, 6, 0}, {61, 0, 0}, {51, 0, 0}})); // series 2, row 1
    RecordArrayDestroy(state_->Rows);

    // Type 25: a negative bar stands upwards with its magnitude, stacked.
    scratch_ = {};
    Make(25, 2, {{-20, 5}});
    EXPECT_TRUE(BuildFlatGeometry(*state_, scratch_));
    EXPECT_EQ(Quad(0), (std::vector<WorldPoint>{{0, 20, 0}, {10, 20, 0}, {10, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(Quad(1), (std::vector<WorldPoint>{{0, 25, 0}, {10, 25, 0}, {10, 20, 0}, {0, 20, 0}}));
    RecordArrayDestroy(state_->Rows);

    // Type 42: the last series ends at CellHeight x count; a row of zeros stops the building.
    scratch_ = {};
    Make(42, 2, {{1, 3}, {0, 0}, {2, 2}});
    scratch_.Points.assign(static_cast<std::size_t>(ScratchSize(*state_, 0)), {});
    EXPECT_FALSE(BuildFlatGeometry(*state_, scratch_));
    EXPECT_EQ(Quad(0), (std::vector<WorldPoint>{{0, 12, 0}, {10, 12, 0}, {10, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(Quad(3), (std::vector<WorldPoint>{{0, 50, 0}, {10, 50, 0}, {10, 12, 0}, {0, 12, 0}}));
    EXPECT_EQ(Quad(5), (std::vector<WorldPoint>{{}, {}, {}, {}})) << "the rows from the zeros on stay empty";
    RecordArrayDestroy(state_->Rows);

    // Type 43: values below 1 at height 0, 10 at one CellHeight; k rows give k - 1 segments.
    scratch_ = {};
    Make(43, 1, {{0}, {10}, {100}});
    EXPECT_TRUE(BuildFlatGeometry(*state_, scratch_));
    EXPECT_EQ(state_->ViewRowCount, 2);
    EXPECT_EQ(P(0), (WorldPoint{0, 0, 0}));
    EXPECT_EQ(P(1), (WorldPoint{10, 10, 0}));
    EXPECT_EQ(P(3), (WorldPoint{20, 20, 0}));
    RecordArrayDestroy(state_->Rows);

    // Lines keep the sign.
    scratch_ = {};
    Make(30, 2, {{1, -4}, {2, 8}});
    EXPECT_TRUE(BuildFlatGeometry(*state_, scratch_));
    EXPECT_EQ(state_->ViewRowCount, 1);
    EXPECT_EQ(P(2), (WorldPoint{0, -4, 0}));
    EXPECT_EQ(P(3), (WorldPoint{10, 8, 0}));
}

TEST_F(GeometryTest, CombinedAreaScrolledIntoTheMiddleReachesBothPlotEdges) {
    std::vector<std::vector<std::int32_t>> rows;
    for (int r = 0; r < 10; ++r) rows.push_back({10 * (r % 4) + 5, r, 2 * r});
    Make(33, 3, rows);
    ChartState& s = *state_;
    s.FirstRow = 3;
    s.LastRow = 5;
    s.ViewRowCount = 3;
    s.BarWidth = 20;  // two sub-slots of 10
    EXPECT_TRUE(BuildFlatGeometry(s, scratch_));
    // Series 0 from slot middle to slot middle: rows 3 (35), 4 (5), 5 (15).
    EXPECT_EQ(Quad(0), (std::vector<WorldPoint>{{10, 35, 0}, {34, 5, 0}, {34, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(Quad(1), (std::vector<WorldPoint>{{34, 5, 0}, {58, 15, 0}, {58, 0, 0}, {34, 0, 0}}));
    // Closing piece to the plot's right end at the midpoint towards row 6 (25); opening piece
    // from x 0 at the midpoint of rows 2 (25) and 3 (35).
    EXPECT_EQ(Quad(2), (std::vector<WorldPoint>{{58, 15, 0}, {72, 20, 0}, {72, 0, 0}, {58, 0, 0}}));
    EXPECT_EQ(Quad(3), (std::vector<WorldPoint>{{0, 30, 0}, {10, 35, 0}, {10, 0, 0}, {0, 0, 0}}));
    // Series 2 in row 1 (stored row 4): the second sub-slot.
    EXPECT_EQ(Quad(3 + 1 + 3 + 1), (std::vector<WorldPoint>{{34, 8, 0}, {44, 8, 0}, {44, 0, 0}, {34, 0, 0}}));
}

}  // namespace
}  // namespace controls
