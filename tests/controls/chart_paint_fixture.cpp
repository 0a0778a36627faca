#include "tests/controls/chart_paint_fixture.h"

#include <cstdio>
#include <filesystem>

namespace controls::testing {

namespace {
const char* const kNames[] = {"North", "South", "East", "West", "Up", "Down", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15"};
}

ChartPaintTest::~ChartPaintTest() { ChartDrawerTable() = saved_drawers_; }

ChartDefinition ChartPaintTest::PaintDefinition(int type, int series) {
    ChartDefinition d = IntDefinition(type, series);
    d.SeriesAxis.LabelKind = 3;
    d.SeriesAxis.Texts = kNames;
    d.SeriesAxis.GapLevel = 1;
    d.CategoryAxis.GapLevel = 2;
    d.ValueAxis.LabelKind = 2;
    d.ValueAxis.Origin = ChartNumber::FromInt(0);
    d.ValueAxis.Step = ChartNumber::FromInt(10);
    d.ValueAxis.Count = 5;
    return d;
}

void ChartPaintTest::MakeChart(const ChartDefinition& definition, int width, int height, int rows) {
    width_ = width;
    height_ = height;
    NewWindow(width, height);
    series_ = definition.SeriesCount;
    ASSERT_EQ(Create(definition), 0);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::int32_t> v;
        for (int s = 0; s < definition.SeriesCount; ++s) v.push_back(values(r, s));
        std::int32_t x = r;
        char label[kChartTextSize];
        std::snprintf(label, sizeof label, label_format, r);
        ChartRow row;
        row.X = &x;
        if (definition.ValueType == kValueDouble) {
            std::vector<double> dv(v.begin(), v.end());
            double dx = r;
            row.X = &dx;
            row.Values = dv.data();
            row.Label = label;
            ASSERT_EQ(Send(CHM_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
            continue;
        }
        row.Values = v.data();
        row.Label = label;
        ASSERT_EQ(Send(CHM_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    }
}

void ChartPaintTest::UseRecordingMetrics() {
    ChartState& s = State();
    s.LabelCharWidth = s.AxisTitleCharWidth = 6;
    s.LabelLineHeight = s.AxisTitleLineHeight = 13;
    s.TitleCharWidth = 8;
    s.TitleLineHeight = 18;
}

void ChartPaintTest::Layout() {
    platform::gdi::RecordingSurface surface(width_, height_);
    ChartState& s = State();
    s.Degradation = 0;
    LayoutChart(chart_, &surface.BeginPaint(), s);
    AdjustDegradation(s);
    surface.EndPaint();
}

std::vector<std::string> ChartPaintTest::PaintRecorded() {
    platform::gdi::RecordingSurface surface(width_, height_);
    PaintChart(chart_, &surface.BeginPaint(), State());
    surface.EndPaint();
    return surface.Lines();
}

std::vector<std::string> LinesStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::string ChartArtifactDir() {
    const std::string dir = std::string(VANTREL_CONTROLS_ARTIFACTS);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace controls::testing
