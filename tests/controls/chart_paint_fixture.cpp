#include "tests/controls/chart_paint_fixture.h"

#include <cstdio>
#include <filesystem>

namespace controls::testing {

namespace {

namespace gdi = platform::gdi;

const char* const kNames[] = {"North", "South", "East", "West", "Up", "Down", "s6", "s7", "s8", "s9", "s10", "s11", "s12", "s13", "s14", "s15"};
}

ChartPaintTest::~ChartPaintTest() = default;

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
    if (hold_paints_) Send(platform::ui::WM_SETREDRAW, 0);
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

void ChartPaintTest::MakeDressedChart(int type, int width, int height, bool console) {
    ChartDefinition d = PaintDefinition(type, type == 40 || type == 41 ? 4 : 3);
    if (console) {
        d.ValueType = kValueDouble;
        d.ValueAxis.Origin = ChartNumber::FromDouble(0);
        d.ValueAxis.Step = ChartNumber::FromDouble(10);
        d.CategoryAxis.Origin = ChartNumber::FromDouble(0);
        d.CategoryAxis.Step = ChartNumber::FromDouble(1);
        d.Styles = CHF_MOVEORIGIN | CHF_VERTTITLE;
    }
    values = [](int r, int s) { return s == 0 ? 10 + r : s == 1 ? 20 : 30 - r; };
    label_format = "%02d:00";
    // The window does not paint itself while it is dressed; the test paints it.
    hold_paints_ = true;
    MakeChart(d, width, height);
    hold_paints_ = false;
    Send(CHM_SETGRIDMODE, 0, 4);
    char value_title[] = "Bytes";
    char category_title[] = "Hour";
    Send(CHM_SETAXISTITLE, 1, reinterpret_cast<LPARAM>(value_title));
    Send(CHM_SETAXISTITLE, 0, reinterpret_cast<LPARAM>(category_title));
    if (console) {
        char title[] = "Traffic by hour";
        Send(CHM_SETVIEWANGLE, 0, 315);
        Send(CHM_SETLEGENDPOS, 0, 2);
        Send(CHM_SETPANELBORDER, 2, 1 | 8);
        Send(CHM_SETTITLE, 0, reinterpret_cast<LPARAM>(title));
    }
    if (type == 10 || type == 38) {
        Send(CHM_SETPIELABELS, console ? 1 : 3, 0);
        Send(CHM_SETEXPLODED, console ? 2 : 0, 1);
    }
    State().Redraw = 1;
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

std::vector<std::string> ChartPaintTest::DataRecorded() {
    gdi::RecordingSurface surface(width_, height_);
    HDC dc = &surface.BeginPaint();
    ChartState& s = State();
    AdjustDegradation(s);
    ChartScratch scratch;
    RECT client;
    GetClientRect(chart_, &client);
    if (PrepareChartPaint(chart_, dc, s, scratch)) {
        surface.Clear();
        DrawChartData(chart_, dc, s, scratch, client);
    } else {
        surface.Clear();
    }
    surface.EndPaint();
    return surface.Lines();
}

std::unique_ptr<gdi::ImageSurface> ChartPaintTest::DataImage() {
    auto image = std::make_unique<gdi::ImageSurface>(width_, height_);
    gdi::RecordingSurface layout(width_, height_);
    ChartState& s = State();
    AdjustDegradation(s);
    ChartScratch scratch;
    RECT client;
    GetClientRect(chart_, &client);
    const bool ready = PrepareChartPaint(chart_, &layout.BeginPaint(), s, scratch);
    layout.EndPaint();
    HDC dc = &image->BeginPaint();
    dc->FillRect({0, 0, 10000, 10000}, gdi::Brush::From(gdi::GetStockObject(gdi::WHITE_BRUSH)));
    if (ready) DrawChartData(chart_, dc, s, scratch, client);
    dc->SetWindowOrg(0, 0);
    image->EndPaint();
    return image;
}

bool ChartPaintTest::SaveChartPicture(const std::string& name) {
    gdi::ImageSurface image(width_, height_);
    PaintChart(chart_, &image.BeginPaint(), State());
    image.EndPaint();
    return image.WritePng(ChartArtifactDir() + "/" + name + ".png") == platform::fs::Error::kSuccess;
}

namespace {
std::string Hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", gdi::RedOf(c), gdi::GreenOf(c), gdi::BlueOf(c));
    return text;
}
}  // namespace

std::string SolidBrush(COLORREF colour) { return "brush=solid/" + Hex(colour); }
std::string SolidPen(COLORREF colour, int width) { return "pen=solid/" + std::to_string(width) + "/" + Hex(colour); }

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
