// The chart control in a wx frame (label gui): the console's chart and a flat bar chart show on
// the screen as their back buffers hold them; the console's report chart and its pie form at a
// normal and a small size, a line chart with markers and a flat pie with labels; screenshots are
// saved under test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <cstdio>
#include <vector>

#include "controls/chart_control.h"
#include "controls/chart_window.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/host.h"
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

// The ink of a chart's back buffer in the colour, and whether the screen shows the buffer.
struct Shown {
    std::size_t pixels = 0;
    bool on_screen = false;
};
Shown Look(platform::ui::WxHost& host, HWND chart, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Shown shown;
    const platform::gdi::ImageSurface* back = ui::WindowBackBuffer(chart);
    if (back == nullptr) return shown;
    ui::RECT area;
    ui::GetClientRect(chart, &area);
    const std::vector<std::uint8_t> buffer = back->CopyRgb(&area);
    for (std::size_t i = 0; i + 2 < buffer.size(); i += 3) shown.pixels += buffer[i] == r && buffer[i + 1] == g && buffer[i + 2] == b;
    test_support::ScreenPixels screen;
    shown.on_screen = test_support::ReadScreenPixels(host.WindowOf(chart), &screen) && screen.rgb == buffer;
    return shown;
}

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

// The console's report chart: bars seen from 315 degrees with the wall and floor grids, the
// legend on the right and a title; then its pie form. The small ones degrade (no legend, no
// walls) but still show their data.
TEST_F(ChartWx, TheConsolesReportChartAndItsPieAtTwoSizes) {
    if (IsSkipped()) return;
    test_support::RegisterRecorderClass();
    static char instance;
    RegisterChartClass(reinterpret_cast<HINSTANCE>(&instance), 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Vantrel report charts", wxPoint(0, 0), wxSize(1000, 560));
    auto* panel = new wxPanel(frame);
    frame->Show();
    HWND parent = host_->AdoptWindow(panel, test_support::kRecorderClass, 1);
    ASSERT_NE(parent, nullptr);
    char title[] = "Traffic by hour";
    const auto console = [&](int type, int x, int y, int width, int height) {
        HWND chart = MakeChart(parent, type, x, y, width, height, true);
        if (chart == nullptr) return chart;
        ui::SendMessage(chart, CHM_SETLEGENDPOS, 0, 2);
        ui::SendMessage(chart, CHM_SETPANELBORDER, 2, 1 | 8);
        ui::SendMessage(chart, CHM_SETTITLE, 0, reinterpret_cast<ui::LPARAM>(title));
        if (type == 10) {
            ui::SendMessage(chart, CHM_SETPIELABELS, 1, 0);
            ui::SendMessage(chart, CHM_SETEXPLODED, 2, 1);
        }
        return chart;
    };
    HWND bars = console(5, 10, 10, 480, 340);
    HWND pie = console(10, 500, 10, 480, 340);
    HWND small_bars = console(5, 10, 360, 140, 150);
    HWND small_pie = console(10, 160, 360, 140, 150);
    HWND lines = MakeChart(parent, 30, 310, 360, 340, 180, false);
    HWND flat_pie = MakeChart(parent, 38, 660, 360, 320, 180, false);
    for (HWND chart : {bars, pie, small_bars, small_pie, lines, flat_pie}) ASSERT_NE(chart, nullptr);
    ui::SendMessage(lines, CHM_SETMARKER, 0, 1);
    ui::SendMessage(flat_pie, CHM_SETPIELABELS, 3, 0);
    ui::SendMessage(flat_pie, CHM_SETEXPLODED, 0, 1);
    test_support::Settle();

    // Series 0 is red, 1 green, 2 blue in every chart; each shows on the screen as its buffer
    // holds it.
    for (HWND chart : {bars, pie, small_bars, small_pie, lines, flat_pie}) {
        EXPECT_GT(Look(*host_, chart, 255, 0, 0).pixels, 20u);
        EXPECT_GT(Look(*host_, chart, 0, 0, 255).pixels, 20u);
        EXPECT_TRUE(Look(*host_, chart, 0, 0, 0).on_screen);
    }
    // A chart with nothing to scroll shows no scroll bar (its client area is the whole window);
    // the pies page through their ten rows with theirs.
    const auto bar_shown = [&](HWND chart) {
        wxWindow* window = host_->WindowOf(chart);
        return window != nullptr && window->GetClientSize().y < window->GetSize().y;
    };
    EXPECT_FALSE(bar_shown(bars));
    EXPECT_FALSE(bar_shown(small_bars));
    EXPECT_FALSE(bar_shown(lines));
    EXPECT_TRUE(bar_shown(pie));
    EXPECT_TRUE(bar_shown(flat_pie));
    // The normal-sized charts have their legend; the small ones dropped it and keep their data.
    const auto state = [](HWND chart) { return ChartOf(chart); };
    EXPECT_EQ(state(bars)->Degradation, 0);
    EXPECT_EQ(state(small_bars)->Degradation, 1);
    EXPECT_EQ(state(small_pie)->Degradation, 1);
    EXPECT_FALSE(test_support::SaveScreenshot(panel, "controls_report_charts").empty());
    frame->Destroy();
    ReleaseChartClass();
}

// The console's chart with a month of rows, scrolled a page on by its scroll bar (the toolkit's
// scroll event, as a click beside the thumb sends it), and a flat line chart whose selected point
// shows the caret on its category axis.
TEST_F(ChartWx, TheConsoleChartScrollsByItsScrollBarAndAFlatChartShowsItsCaret) {
    if (IsSkipped()) return;
    test_support::RegisterRecorderClass();
    static char instance;
    RegisterChartClass(reinterpret_cast<HINSTANCE>(&instance), 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Vantrel chart scrolling", wxPoint(0, 0), wxSize(960, 420));
    auto* panel = new wxPanel(frame);
    frame->Show();
    HWND parent = host_->AdoptWindow(panel, test_support::kRecorderClass, 1);
    ASSERT_NE(parent, nullptr);
    HWND console = MakeChart(parent, 5, 10, 10, 480, 360, true);
    HWND flat = MakeChart(parent, 28, 500, 10, 420, 360, false);
    ASSERT_NE(console, nullptr);
    ASSERT_NE(flat, nullptr);
    // All ten rows in view: no bar yet. The rows that arrive give the bar its range, and the
    // chart lays itself out in the client area that the bar leaves.
    wxWindow* bar_owner = host_->WindowOf(console);
    ASSERT_NE(bar_owner, nullptr);
    EXPECT_EQ(bar_owner->GetClientSize(), bar_owner->GetSize());
    for (int r = 10; r < 30; ++r) {
        char label[kChartTextSize];
        std::snprintf(label, sizeof label, "day %d", r + 1);
        double dx = r;
        std::vector<double> dv{10.0 + r % 7, 20.0 + r % 5, 30.0 - r % 9};
        ChartRow row;
        row.X = &dx;
        row.Values = dv.data();
        row.Label = label;
        ui::SendMessage(console, CHM_ADDROW, 0, reinterpret_cast<ui::LPARAM>(&row));
    }
    test_support::Settle();
    ASSERT_EQ(ui::ScrollBar(console, ui::SB_HORZ).max, 20);
    EXPECT_LT(bar_owner->GetClientSize().y, bar_owner->GetSize().y);
    ui::RECT client;
    ui::GetClientRect(console, &client);
    EXPECT_EQ(client.Height(), bar_owner->GetClientSize().y);
    wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxHORIZONTAL);
    page.SetEventObject(bar_owner);
    bar_owner->GetEventHandler()->ProcessEvent(page);
    test_support::Settle();
    EXPECT_EQ(ui::GetScrollPos(console, ui::SB_HORZ), 10);
    EXPECT_EQ(ChartOf(console)->FirstRow, 10);
    EXPECT_EQ(bar_owner->GetScrollPos(wxHORIZONTAL), 10) << "the bar shows the new position " << bar_owner->HasScrollbar(wxHORIZONTAL) << " range " << bar_owner->GetScrollRange(wxHORIZONTAL) << " thumb " << bar_owner->GetScrollThumb(wxHORIZONTAL);
    EXPECT_TRUE(Look(*host_, console, 0, 0, 0).on_screen);

    ui::SendMessage(flat, CHM_SETMARKER, 0, 1);
    ChartOf(flat)->Definition.Styles |= CHF_SELECTION;
    ui::SetFocus(flat);
    for (int i = 0; i < 4; ++i) ui::SendMessage(flat, ui::WM_KEYDOWN, ui::VK_RIGHT, ui::KeyData(ui::VK_RIGHT, 1, false, false));
    test_support::Settle();
    EXPECT_EQ(ChartOf(flat)->SelectedRow, 3);
    const ui::CaretState caret = ui::CurrentCaret();
    EXPECT_TRUE(caret.Visible());
    EXPECT_EQ(caret.hwnd, flat);
    EXPECT_EQ(caret.height, ChartOf(flat)->LabelLineHeight);
    EXPECT_FALSE(test_support::SaveScreenshot(panel, "controls_chart_scrolled_and_caret").empty());
    frame->Destroy();
    ReleaseChartClass();
}

}  // namespace
}  // namespace controls
