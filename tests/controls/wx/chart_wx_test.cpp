// The chart control in a wx frame (label gui): the console's chart and a flat bar chart show on
// the screen as their back buffers hold them; a screenshot is saved under
// test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <vector>

#include "controls/chart_control.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"
#include "tests/support/wx_gui.h"

namespace controls {
namespace {

namespace ui = platform::ui;

const char* const kNames[] = {"North", "South", "East"};

HWND MakeChart(HWND parent, int type, int x, int y, int width, int height, bool console) {
    HWND chart = ui::CreateWindow(kChartClassName, "", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_HSCROLL, x, y, width, height, parent, 7);
    if (chart == nullptr) return nullptr;
    ChartDefinition d;
    d.SeriesCount = 3;
    d.ChartType = type;
    d.ValueType = console ? kValueDouble : kValueInt;
    d.CategoryAxis.Count = 10;
    d.CategoryAxis.LabelKind = 3;
    d.CategoryAxis.GapLevel = 2;
    d.CategoryAxis.Step = console ? ChartNumber::FromDouble(1) : ChartNumber::FromInt(1);
    d.ValueAxis.Count = 5;
    d.ValueAxis.LabelKind = 2;
    d.ValueAxis.Step = console ? ChartNumber::FromDouble(10) : ChartNumber::FromInt(10);
    d.SeriesAxis.LabelKind = 3;
    d.SeriesAxis.Texts = kNames;
    d.SeriesAxis.GapLevel = 1;
    d.Styles = console ? (CHF_MOVEORIGIN | CHF_VERTTITLE) : 0;
    ui::SendMessage(chart, CHM_CREATECHART, 0, reinterpret_cast<ui::LPARAM>(&d));
    for (int r = 0; r < 10; ++r) {
        char label[kChartTextSize];
        std::snprintf(label, sizeof label, "%02d:00", r);
        std::int32_t ix = r;
        double dx = r;
        std::vector<std::int32_t> iv{10 + r, 20, 30 - r};
        std::vector<double> dv{10.0 + r, 20, 30.0 - r};
        ChartRow row;
        row.X = console ? static_cast<void*>(&dx) : static_cast<void*>(&ix);
        row.Values = console ? static_cast<void*>(dv.data()) : static_cast<void*>(iv.data());
        row.Label = label;
        ui::SendMessage(chart, CHM_ADDROW, 0, reinterpret_cast<ui::LPARAM>(&row));
    }
    char value_title[] = "Bytes";
    char category_title[] = "Hour";
    ui::SendMessage(chart, CHM_SETAXISTITLE, 1, reinterpret_cast<ui::LPARAM>(value_title));
    ui::SendMessage(chart, CHM_SETAXISTITLE, 0, reinterpret_cast<ui::LPARAM>(category_title));
    ui::SendMessage(chart, CHM_SETGRIDMODE, 0, 4);
    if (console) ui::SendMessage(chart, CHM_SETVIEWANGLE, 0, 315);
    return chart;
}

class ChartWx : public test_support::WxUiTest {};

TEST_F(ChartWx, TheConsoleChartAndAFlatChartShowTheirAxes) {
    if (IsSkipped()) return;
    test_support::RegisterRecorderClass();
    static char instance;
    RegisterChartClass(reinterpret_cast<HINSTANCE>(&instance), 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Vantrel chart axes", wxPoint(0, 0), wxSize(960, 420));
    auto* panel = new wxPanel(frame);
    frame->Show();
    HWND parent = host_->AdoptWindow(panel, test_support::kRecorderClass, 1);
    ASSERT_NE(parent, nullptr);
    HWND console = MakeChart(parent, 5, 10, 10, 480, 360, true);
    HWND flat = MakeChart(parent, 25, 500, 10, 420, 360, false);
    ASSERT_NE(console, nullptr);
    ASSERT_NE(flat, nullptr);
    test_support::Settle();
    for (HWND chart : {console, flat}) {
        const platform::gdi::ImageSurface* back = ui::WindowBackBuffer(chart);
        ASSERT_NE(back, nullptr);
        ui::RECT client;
        ui::GetClientRect(chart, &client);
        ui::RECT area = client;
        const std::vector<std::uint8_t> buffer = back->CopyRgb(&area);
        test_support::ScreenPixels screen;
        ASSERT_TRUE(test_support::ReadScreenPixels(host_->WindowOf(chart), &screen));
        ASSERT_EQ(screen.rgb.size(), buffer.size());
        std::size_t differing = 0, inked = 0;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            differing += screen.rgb[i] != buffer[i];
            inked += buffer[i] < 128;
        }
        EXPECT_EQ(differing, 0u) << "the screen shows the chart's back buffer";
        EXPECT_GT(inked, 500u) << "ticks, labels and grid lines were drawn";
    }
    EXPECT_FALSE(test_support::SaveScreenshot(panel, "controls_chart_axes").empty());
    frame->Destroy();
    ReleaseChartClass();
}

}  // namespace
}  // namespace controls
