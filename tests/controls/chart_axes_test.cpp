// The axes of both families as recorded calls with the fixed-metric font, and as pictures of
// painted charts saved in the build tree (build/<preset>/artifacts/controls).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "controls/chart_labels.h"
#include "platform/gdi/image_surface.h"
#include "tests/controls/chart_paint_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;
namespace gdi = platform::gdi;

bool Has(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// A text of the legend: one of the fixture's series names.
bool IsSeriesName(const std::string& line) {
    for (const char* name : {"\"North\"", "\"South\"", "\"East\""})
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// The listing and a picture of the chart as it paints now, both kept in the build tree.
void Keep(const std::vector<std::string>& lines, const std::string& name) {
    std::ofstream out(ChartArtifactDir() + "/" + name + ".txt");
    for (const std::string& l : lines) out << l << "\n";
}

std::string SavePicture(HWND hwnd, ChartState& s, int width, int height, const std::string& name) {
    gdi::ImageSurface image(width, height);
    PaintChart(hwnd, &image.BeginPaint(), s);
    image.EndPaint();
    const std::string path = ChartArtifactDir() + "/" + name + ".png";
    return image.WritePng(path) == platform::fs::Error::kSuccess ? path : "";
}

TEST_F(ChartPaintTest, FlatBarAxesListing) {
    MakeChart(25, 400, 300);
    UseRecordingMetrics();
    State().GridMode = 4;
    const auto lines = PaintRecorded();
    Keep(lines, "flat_bars_axes");
    // Value ticks every 51 pixels up from the base 272, 2 pixels long; labels right-edged at
    // OriginX - LabelCharWidth - 2 in a column as wide as the widest label (12), centred on the tick.
    EXPECT_TRUE(Has(lines, "LineTo L[45,272 47,272]"));
    EXPECT_TRUE(Has(lines, "LineTo L[45,17 47,17]"));
    EXPECT_TRUE(Has(lines, "TextOut L[27,266] D[27,266] \"0\""));
    EXPECT_TRUE(Has(lines, "TextOut L[27,62] D[27,62] \"40\""));
    // Grid across the plot from OriginX + 1 to the tenth slot's end (47 + 10 x 28: the plot left
    // room for the legend's panel).
    EXPECT_TRUE(Has(lines, "LineTo L[48,221 327,221]"));
    // Category ticks every 28 pixels, 5 long; labels centred under the bars (shift 24 / 2).
    EXPECT_TRUE(Has(lines, "LineTo L[75,272 75,277]"));
    EXPECT_TRUE(Has(lines, "TextOut L[81,278] D[81,278] \"r1\""));
    // Grid along the rows from the base to the top of the value axis.
    EXPECT_TRUE(Has(lines, "LineTo L[299,272 299,17]"));
    // Sixteen axis labels; the legend adds the three series names.
    const auto texts = LinesStarting(lines, "TextOut");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& l) { return !IsSeriesName(l); }), 16);
}

TEST_F(ChartPaintTest, FlatAxesThinTheirLabelsAndTurnTheirTitles) {
    ChartDefinition d = PaintDefinition(28);
    d.ValueAxis.Count = 20;
    d.ValueAxis.Step = ChartNumber::FromInt(1);
    d.CategoryAxis.LabelKind = 0x13;  // row texts, turned
    d.Styles = CHF_VERTTITLE;
    label_format = "row %d";
    MakeChart(d, 300, 240);
    UseRecordingMetrics();
    CopyChartText(State().ValueTitle.data(), "Bytes");
    CopyChartText(State().CategoryTitle.data(), "Rows");
    const auto lines = PaintRecorded();
    Keep(lines, "flat_lines_turned_axes");
    const ChartState& s = State();
    const int pitch = s.CellHeight;
    ASSERT_LT(pitch, 14);
    // Twenty ticks closer than 1.1 lines: the step doubles until the labels fit.
    const int step = ThinUpwards(20, pitch, 13).step;
    EXPECT_GT(step, 1);
    int value_labels = 0;
    for (const std::string& l : LinesStarting(lines, "TextOut"))
        if (l.find("font=Arial,12,400,0 ") != std::string::npos && l.find("\"row") == std::string::npos &&
            l.find("Bytes") == std::string::npos && l.find("Rows") == std::string::npos && !IsSeriesName(l))
            ++value_labels;
    EXPECT_EQ(value_labels, 20 / step + 1);
    // Turned row labels and the turned value title use escapement 900.
    EXPECT_NE(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("\"row 1\" font=Arial,12,400,900") != std::string::npos; }), 0);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("\"Bytes\" font=Arial,12,400,900") != std::string::npos; }));
    // The category title stands below the turned labels: the longest ("row 8", 30 wide) plus a line.
    const auto rows = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("\"Rows\"") != std::string::npos; });
    ASSERT_NE(rows, lines.end());
    EXPECT_NE(rows->find("clip=(" + std::to_string(s.OriginX) + "," + std::to_string(s.OriginY + 30 + 13) + ","), std::string::npos)
        << *rows;
}

TEST_F(ChartPaintTest, TheSelectedPointPlacesTheCaretOnTheCategoryAxis) {
    ChartDefinition d = PaintDefinition(25);
    d.Styles = CHF_SELECTION;
    MakeChart(d, 400, 300);
    SetFocus(chart_);  // makes the caret
    UseRecordingMetrics();
    State().SelectedRow = 3;
    PaintRecorded();
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    // Tick 3 of the flat category axis (28 pixels apart from 47), one pixel left of it, half a
    // line above the base.
    EXPECT_EQ(caret, (POINT{47 + 3 * 28 - 1, 272 - 13 / 2}));
    // A row past the last position stands at the axis end.
    State().SelectedRow = 10;
    PaintRecorded();
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret, (POINT{47 + 10 * 28 - 1, 272 - 13 / 2}));
}

TEST_F(ChartPaintTest, HorizontalBarAxesListing) {
    MakeChart(22, 400, 300);
    UseRecordingMetrics();
    const auto lines = PaintRecorded();
    Keep(lines, "horizontal_bars_axes");
    // Rows up the left every 21 + 4 pixels; labels in a column of the widest label + 3.
    EXPECT_TRUE(Has(lines, "LineTo L[45,247 47,247]"));
    EXPECT_TRUE(Has(lines, "TextOut L[24,241] D[24,241] \"r1\""));
    // Values along the bottom every 58 pixels (the legend's panel keeps its room at the right),
    // labels centred on their ticks.
    EXPECT_TRUE(Has(lines, "LineTo L[105,272 105,274]"));
    EXPECT_TRUE(Has(lines, "TextOut L[96,278] D[96,278] \"10\""));
    EXPECT_TRUE(Has(lines, "TextOut L[328,278] D[328,278] \"50\""));
}

class ConsoleChartTest : public ChartPaintTest {
protected:
    // The console's report chart: bars, double values, seen from 315 degrees with the origin
    // following the view, the value title turned, walls with their grid.
    void MakeConsoleChart(int width, int height) {
        ChartDefinition d = PaintDefinition(5);
        d.ValueType = kValueDouble;
        d.ValueAxis.Origin = ChartNumber::FromDouble(0);
        d.ValueAxis.Step = ChartNumber::FromDouble(10);
        d.CategoryAxis.Step = ChartNumber::FromDouble(1);
        d.Styles = CHF_MOVEORIGIN | CHF_VERTTITLE;
        MakeChart(d, width, height);
        Send(CHM_SETGRIDMODE, 0, 4);
        Send(CHM_SETVIEWANGLE, 0, 315);
        char value_title[] = "Bytes";
        char category_title[] = "Hour";
        Send(CHM_SETAXISTITLE, 1, reinterpret_cast<LPARAM>(value_title));
        Send(CHM_SETAXISTITLE, 0, reinterpret_cast<LPARAM>(category_title));
    }
};

TEST_F(ConsoleChartTest, AxesListingInParallelProjection) {
    MakeConsoleChart(500, 360);
    UseRecordingMetrics();
    const auto lines = PaintRecorded();
    Keep(lines, "console_chart_axes");
    const ChartState& s = State();
    ASSERT_EQ(s.ViewPosition, 7);
    // View 7 in parallel projection: value code 1 (the edge x 0 at the front of the depth), the
    // category code 3 (labels left of the ticks along the front edge).
    POINT base, top;
    const int depth = (s.CellDepth + s.DepthGap) * 3;
    ProjectSegment(s, {0, 0, depth}, {0, 5 * s.CellHeight, depth}, &base, &top);
    const int column = 6 * (5 + 3);  // "10.00": five characters
    EXPECT_TRUE(Has(lines, "LineTo L[" + std::to_string(base.x - 2) + "," + std::to_string(base.y) + " " + std::to_string(base.x) +
                               "," + std::to_string(base.y) + "]"));
    EXPECT_TRUE(Has(lines, "TextOut L[" + std::to_string(base.x - column - 2) + "," + std::to_string(base.y - 6) + "]"));
    // The value title turned by 90 degrees in a column left of the labels (two pixels from them,
    // as wide as the title is high), centred on the edge.
    const int offset = std::max(0, (base.y - top.y - 14 * 5) / 2);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("TextOut L[" + std::to_string(base.x - column - 2 - 2 - 12) + "," + std::to_string(base.y - offset) + "]", 0) ==
                   0 &&
               l.find("\"Bytes\" font=Arial,12,400,900") != std::string::npos;
    }));
    // The first row's tick runs down-left from its point on the front edge; its label stands
    // left of it, half a row pitch on (types 5 to 7 put labels between ticks).
    POINT r0, end;
    ProjectSegment(s, {0, 0, depth}, {10 * SlotWidth(s), 0, depth}, &r0, &end);
    EXPECT_TRUE(Has(lines, "LineTo L[" + std::to_string(r0.x) + "," + std::to_string(r0.y) + " " + std::to_string(r0.x - 2) + "," +
                               std::to_string(r0.y + 2) + "]"));
    const int px = std::abs(end.x - r0.x) / 10, pp = std::abs(end.y - r0.y) / 10;
    EXPECT_TRUE(Has(lines, "TextOut L[" + std::to_string(r0.x - 3 * 6 - px / 2) + "," + std::to_string(r0.y + pp / 2 - 6) + "] " +
                               "D[" + std::to_string(r0.x - 3 * 6 - px / 2) + "," + std::to_string(r0.y + pp / 2 - 6) + "] \"r0\""));
    // The category title follows the axis (VERTTITLE): its escapement is the axis angle.
    POINT last, dummy;
    ProjectSegment(s, {9 * SlotWidth(s), 0, depth}, {0, 0, 0}, &last, &dummy);
    const int escapement = static_cast<int>(std::trunc(std::atan(static_cast<double>(r0.y - last.y) / (last.x - r0.x)) * 1800 / 3.1415926535));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("\"Hour\" font=Arial,12,400," + std::to_string(escapement) + " ") != std::string::npos &&
               l.rfind("TextOut L[" + std::to_string(r0.x - 3 * 6) + "," + std::to_string(r0.y + 3 * 13) + "]", 0) == 0;
    }));
}

TEST_F(ConsoleChartTest, PicturesOfPaintedCharts) {
    MakeConsoleChart(500, 360);
    EXPECT_NE(SavePicture(chart_, State(), 500, 360, "console_chart_axes"), "");
    Send(CHM_SETPROJECTION, 0, 2);
    EXPECT_NE(SavePicture(chart_, State(), 500, 360, "console_chart_axes_perspective"), "");
    DestroyWindow(chart_);
    MakeChart(25, 400, 300);
    State().GridMode = 4;
    CopyChartText(State().ValueTitle.data(), "Bytes");
    CopyChartText(State().CategoryTitle.data(), "Rows");
    EXPECT_NE(SavePicture(chart_, State(), 400, 300, "flat_bars_axes"), "");
    DestroyWindow(chart_);
    MakeChart(22, 400, 300);
    State().GridMode = 4;
    EXPECT_NE(SavePicture(chart_, State(), 400, 300, "horizontal_bars_axes"), "");
}

}  // namespace
}  // namespace controls::testing
