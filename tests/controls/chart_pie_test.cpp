// Both pies as recorded calls: the slice angles kept for dragging, the percentage labels, the
// explode offset of a slice and its label, crowded labels moved off their slices, magnitudes,
// rows of zeros, the stepped heights of the tilted pie and a tilted pie of one series.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>
#include <set>

#include "tests/controls/chart_paint_fixture.h"
#include "tests/platform/gdi/text_boxes.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

constexpr double kPi = 3.1415926535;

// The four numbers after "<call> L[" of a line.
std::array<int, 4> Box(const std::string& line) {
    std::array<int, 4> box{};
    const std::size_t at = line.find("L[");
    std::sscanf(line.c_str() + at, "L[%d,%d %d,%d", &box[0], &box[1], &box[2], &box[3]);
    return box;
}

class PieChartTest : public ChartPaintTest {
protected:
    void MakePie(int type, int series, std::vector<std::int32_t> row) {
        values = [row](int, int s) { return row[static_cast<std::size_t>(s)]; };
        MakeChart(PaintDefinition(type, series), 480, 360, 3);
        UseRecordingMetrics();
    }
};

TEST_F(PieChartTest, FlatPieAnglesAndPercentageLabels) {
    for (const auto& row : {std::vector<std::int32_t>{1, 1, 2}, std::vector<std::int32_t>{-1, 1, -2}}) {
        MakePie(38, 3, row);
        State().PieLabels = 1;
        const auto lines = DataRecorded();
        const ChartState& s = State();
        ASSERT_EQ(s.SliceAngles.size(), 3u);
        EXPECT_NEAR(s.SliceAngles[0], kPi / 2, 1e-9);
        EXPECT_NEAR(s.SliceAngles[1], kPi, 1e-9);
        EXPECT_NEAR(s.SliceAngles[2], 2 * kPi, 1e-9);
        const auto texts = LinesStarting(lines, "TextOut");
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_NE(texts[0].find("\" 25.00%\""), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("\" 25.00%\""), std::string::npos) << texts[1];
        EXPECT_NE(texts[2].find("\" 50.00%\""), std::string::npos) << texts[2];
        EXPECT_EQ(LinesStarting(lines, "FillRgn").size(), 3u);
        EXPECT_EQ(LinesStarting(lines, "Arc").size(), 3u);
        DestroyWindow(chart_);
    }
}

TEST_F(PieChartTest, AnExplodedSliceAndItsLabelMoveOutAlongTheMiddleAngle) {
    MakePie(38, 3, {1, 1, 2});
    ChartState& s = State();
    s.PieLabels = 3;
    const auto still = DataRecorded();
    s.Exploded[0] = 3;
    const auto moved = DataRecorded();
    const int r = s.PieRadius;
    ASSERT_GT(r, 30);
    const int e = 3 * r / 10;
    const int dx = static_cast<int>(std::cos(kPi / 4) * e), dy = -static_cast<int>(std::sin(kPi / 4) * e);
    const auto arc_still = Box(LinesStarting(still, "Arc")[0]), arc_moved = Box(LinesStarting(moved, "Arc")[0]);
    EXPECT_EQ(arc_moved, (std::array<int, 4>{arc_still[0] + dx, arc_still[1] + dy, arc_still[2] + dx, arc_still[3] + dy}));
    const auto label_still = Box(LinesStarting(still, "TextOut")[0] + " 0,0"),
               label_moved = Box(LinesStarting(moved, "TextOut")[0] + " 0,0");
    EXPECT_EQ(label_moved[0], label_still[0] + dx);
    EXPECT_EQ(label_moved[1], label_still[1] + dy);
    EXPECT_NE(LinesStarting(moved, "TextOut")[0].find("\"North 25.00%\""), std::string::npos);
    // The other slices stay.
    EXPECT_EQ(LinesStarting(moved, "Arc")[1], LinesStarting(still, "Arc")[1]);
}

// The labels of thin neighbouring slices (a row of 1, 1, 1, 1 and 60) would stand on each other
// and on their neighbours' colours: every one of them moves off the pie, along its slice's middle
// angle or beside the pie, with a line from its slice's rim to its box in the text colour; roomy
// labels (1, 1 and 2, and the wide slice of 60) stay on their slices, without lines. Both pies,
// with their legend and title.
TEST_F(PieChartTest, CrowdedLabelsMoveOffTheirSlicesWithALeaderLine) {
    struct Case {
        int type, series;
        std::vector<std::int32_t> row;
        bool leaders;
    };
    const Case cases[] = {{38, 5, {1, 1, 1, 1, 60}, true}, {10, 5, {1, 1, 1, 1, 60}, true}, {38, 3, {1, 1, 2}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.leaders ? ", crowded" : ", roomy"));
        MakePie(c.type, c.series, c.row);
        ChartState& s = State();
        s.PieLabels = 3;
        s.TextColor = platform::gdi::Rgb(0, 0, 128);
        CopyChartText(s.ChartTitle.data(), "Traffic");
        const auto all = PaintRecorded();
        EXPECT_EQ(test_support::TextLayoutFaults(all, {0, 0, 480, 360}), std::vector<std::string>{});
        const auto data = DataRecorded();
        const auto labels = test_support::RecordedTextBoxes(LinesStarting(data, "TextOut"));
        EXPECT_EQ(labels.size(), static_cast<std::size_t>(c.series)) << "no label is left out";
        std::vector<std::string> leaders;
        for (const std::string& line : LinesStarting(data, "LineTo"))
            if (line.find(SolidPen(platform::gdi::Rgb(0, 0, 128))) != std::string::npos) leaders.push_back(line);
        EXPECT_EQ(leaders.size(), c.leaders ? static_cast<std::size_t>(c.series - 1) : 0u);
        if (c.leaders) {
            EXPECT_TRUE(SaveChartPicture("crowded_pie_type_" + std::to_string(c.type)));
        }
        // Each line ends on a label's box.
        for (const std::string& leader : leaders) {
            const auto box = Box(leader);
            const bool on_a_label = std::any_of(labels.begin(), labels.end(), [&](const test_support::TextBox& l) {
                return box[2] >= l.corners[0][0] - 1 && box[2] <= l.corners[2][0] && box[3] >= l.corners[0][1] - 1 &&
                       box[3] <= l.corners[2][1];
            });
            EXPECT_TRUE(on_a_label) << leader;
        }
        DestroyWindow(chart_);
    }
}

TEST_F(PieChartTest, ARowOfZerosDrawsNothing) {
    for (int type : {38, 10}) {
        MakePie(type, 3, {0, 0, 0});
        State().PieLabels = 3;
        State().SliceAngles = {1, 2, 3};
        EXPECT_EQ(DataRecorded(), std::vector<std::string>{}) << "type " << type;
        EXPECT_EQ(State().SliceAngles, (std::vector<double>{1, 2, 3}));
        DestroyWindow(chart_);
    }
}

TEST_F(PieChartTest, SteppedTiltedPieSlicesStandAtTheirHeights) {
    MakePie(10, 4, {1, 1, 1, 1});
    ChartState& s = State();
    s.PieStyle = 1;
    const auto lines = DataRecorded();
    const int r = s.PieRadius, t = r / 8;
    ASSERT_GT(t, 10);
    const int k_r = static_cast<int>(std::cos(0.785398163375) * r);
    // Top-face arcs stand at OriginY - trunc(k R + H): their heights.
    std::set<int> heights;
    for (const std::string& arc : LinesStarting(lines, "Arc")) heights.insert(s.OriginY - Box(arc)[1] - k_r);
    s.PieLabels = 3;
    EXPECT_TRUE(SaveChartPicture("tilted_pie_stepped"));
    // 3T, 2.34T, 1.68T and 1.02T: 200 / 3 = 66 in integers.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heights.count(static_cast<int>(t * (3 - 66.0 * i / 100))), 1u) << i << " of T " << t;
}

TEST_F(PieChartTest, ATiltedPieOfOneSeriesDrawsItsWholeDisc) {
    MakePie(10, 1, {5});
    State().PieStyle = 1;
    State().PieLabels = 1;
    const auto lines = DataRecorded();
    EXPECT_TRUE(SaveChartPicture("tilted_pie_one_series"));
    EXPECT_FALSE(LinesStarting(lines, "FillRgn").empty());
    const auto texts = LinesStarting(lines, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\" 100.00%\""), std::string::npos);
}

}  // namespace
}  // namespace controls::testing
