// List boxes drawn through the gdi layer, in dialogs under a display (label gui): a grid of
// owner-drawn items in columns with extended selection (the week of hours a blocking rule applies
// in), and a list whose items' parts line up at tab stops given in dialog units.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <functional>

#include "platform/gdi/objects.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/wx_dialog.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;
using test_support::Control;

gdi::COLORREF PixelAt(const test_support::ScreenPixels& pixels, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
    return gdi::Rgb(pixels.rgb[i], pixels.rgb[i + 1], pixels.rgb[i + 2]);
}

void ClickAt(wxWindow* window, int x, int y) {
    wxUIActionSimulator sim;
    const wxPoint screen = window->ClientToScreen(wxPoint(x, y));
    sim.MouseMove(screen.x, screen.y);
    sim.MouseClick();
}

class WxListBoxTest : public test_support::WxUiTest {};

constexpr int kGrid = 1165, kSelectAll = 1166, kClearAll = 1167;

TEST_F(WxListBoxTest, AGridOfOwnerDrawnItemsFillsColumnsTopToBottomAndSelectsRanges) {
    DialogTemplate t;
    t.id = 170;
    t.caption = "Rule time restriction";
    t.cx = 230;
    t.cy = 200;
    t.controls = {
        Control(ControlKind::kListBox, "", kGrid, 30, 7, 140, 180, kOwnerDrawn | kMultiColumn | kExtendedSelection),
        Control(ControlKind::kDefaultButton, "OK", IDOK, 175, 7, 50, 14),
        Control(ControlKind::kButton, "Cancel", IDCANCEL, 175, 24, 50, 14),
        Control(ControlKind::kButton, "&Select All", kSelectAll, 175, 48, 50, 14),
        Control(ControlKind::kButton, "C&lear All", kClearAll, 175, 65, 50, 14),
    };
    const gdi::COLORREF work = gdi::Rgb(0, 255, 0), off = gdi::Rgb(0, 128, 0);
    int width = 0, height = 0;
    Dialog dialog(t);
    dialog.on_init = [&](Dialog& d) {
        for (int i = 0; i < 168; ++i) d.AddItem(kGrid, "");
        const SIZE client = d.ControlClientSize(kGrid);
        width = (client.cx + 3) / 7;
        height = (client.cy + 12) / 24;
        d.SetItemSize(kGrid, width, height);
        d.SetDrawItem(kGrid, [&](gdi::DeviceContext& dc, int item, const RECT& r, bool selected) {
            const int hour = item % 24;
            const bool day = hour >= 8 && hour <= 16;
            const gdi::COLORREF fill = selected ? (day ? work : off) : (day ? gdi::Rgb(255, 255, 255) : gdi::Rgb(192, 192, 192));
            gdi::Brush brush = gdi::CreateSolidBrush(fill);
            dc.FillRect(gdi::Rect{r.left, r.top, r.right, r.bottom}, brush);
            gdi::DeleteObject(brush);
            dc.FrameRect(gdi::Rect{r.left - 1, r.top - 1, r.right, r.bottom},
                         gdi::Brush::From(gdi::GetStockObject(gdi::BLACK_BRUSH)));
        });
        // Monday 8am selected; the grid sized to seven columns and a quarter and 24 rows (its
        // border and scroll bar added to that as this toolkit draws them).
        d.SelectItemRange(kGrid, 32, 32, true);
        const RECT placed = d.ControlPixels(kGrid);
        const int frame_height = placed.Height() - client.cy;
        d.MoveControl(kGrid, RECT{placed.left, placed.top, placed.left + width * 29 / 4,
                                  placed.top + height * 24 + frame_height});
    };
    dialog.on_command = [](Dialog& d, int id) {
        if (id == kSelectAll) d.SelectItemRange(kGrid, 0, d.ItemCount(kGrid) - 1, true);
        if (id == kClearAll) d.SelectItemRange(kGrid, d.ItemCount(kGrid) - 1, 0, false);
    };
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    test_support::Settle();
    ASSERT_EQ(dialog.ItemCount(kGrid), 168);
    ASSERT_GT(width, 4);
    ASSERT_GT(height, 2);

    // Item i is day i / 24 (column) and hour i % 24 (row).
    const RECT monday_8am = dialog.ItemRect(kGrid, 32);
    EXPECT_EQ(monday_8am.left, width);
    EXPECT_EQ(monday_8am.top, 8 * height);
    const RECT saturday_11pm = dialog.ItemRect(kGrid, 167);
    EXPECT_EQ(saturday_11pm.left, 6 * width);
    EXPECT_EQ(saturday_11pm.top, 23 * height);
    EXPECT_TRUE(dialog.IsItemSelected(kGrid, 32));
    EXPECT_FALSE(dialog.IsItemSelected(kGrid, 33));

    test_support::ScreenPixels pixels;
    wxWindow* grid = dialog.ControlWindow(kGrid);
    ASSERT_TRUE(test_support::ReadScreenPixels(grid, &pixels));
    const auto centre = [&](int item) {
        const RECT r = dialog.ItemRect(kGrid, item);
        return PixelAt(pixels, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(centre(32), work);
    EXPECT_EQ(centre(33), gdi::Rgb(255, 255, 255));
    EXPECT_EQ(centre(24 + 3), gdi::Rgb(192, 192, 192));
    EXPECT_EQ(PixelAt(pixels, monday_8am.left - 1, monday_8am.top + 2), gdi::Rgb(0, 0, 0)) << "the grid line";
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "rule_time_grid").empty());

    // A plain click selects one cell alone; a drag selects the cells it crosses.
    const RECT tuesday_2am = dialog.ItemRect(kGrid, 48 + 2);
    ClickAt(grid, (tuesday_2am.left + tuesday_2am.right) / 2, (tuesday_2am.top + tuesday_2am.bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return dialog.IsItemSelected(kGrid, 50); }));
    EXPECT_FALSE(dialog.IsItemSelected(kGrid, 32));
    const RECT tuesday_5am = dialog.ItemRect(kGrid, 48 + 5);
    {
        wxUIActionSimulator sim;
        sim.MouseMove(grid->ClientToScreen(wxPoint(tuesday_2am.left + 3, tuesday_2am.top + 3)));
        sim.MouseDown();
        sim.MouseMove(grid->ClientToScreen(wxPoint(tuesday_5am.left + 3, tuesday_5am.top + 3)));
        sim.MouseUp();
    }
    ASSERT_TRUE(LoopUntil([&] { return dialog.IsItemSelected(kGrid, 53); }));
    for (int i = 48; i < 56; ++i) EXPECT_EQ(dialog.IsItemSelected(kGrid, i), i >= 50 && i <= 53) << i;

    // Shift with an arrow extends from the anchor: Tuesday 2am to 4am, then across to Wednesday.
    wxUIActionSimulator keys;
    ClickAt(grid, (tuesday_2am.left + tuesday_2am.right) / 2, (tuesday_2am.top + tuesday_2am.bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return !dialog.IsItemSelected(kGrid, 53); }));
    keys.Char(WXK_DOWN, wxMOD_SHIFT);
    keys.Char(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_TRUE(LoopUntil([&] { return dialog.IsItemSelected(kGrid, 52); }));
    for (int i = 48; i < 56; ++i) EXPECT_EQ(dialog.IsItemSelected(kGrid, i), i >= 50 && i <= 52) << i;
    keys.Char(WXK_RIGHT);
    ASSERT_TRUE(LoopUntil([&] { return dialog.IsItemSelected(kGrid, 72 + 4); }));
    EXPECT_FALSE(dialog.IsItemSelected(kGrid, 50));

    // Select All and Clear All, each one range.
    wxCommandEvent select_all(wxEVT_BUTTON, kSelectAll);
    dialog.ControlWindow(kSelectAll)->GetEventHandler()->ProcessEvent(select_all);
    for (int i = 0; i < 168; ++i) ASSERT_TRUE(dialog.IsItemSelected(kGrid, i)) << i;
    wxCommandEvent clear_all(wxEVT_BUTTON, kClearAll);
    dialog.ControlWindow(kClearAll)->GetEventHandler()->ProcessEvent(clear_all);
    for (int i = 0; i < 168; ++i) ASSERT_FALSE(dialog.IsItemSelected(kGrid, i)) << i;
}

// The files of a backup: name, size and date at tab stops 50, 90 and 145 dialog units.
TEST_F(WxListBoxTest, ItemsPartsLineUpAtTheTabStopsAndKeepTheirItemData) {
    DialogTemplate t;
    t.id = 140;
    t.caption = "Backup files";
    t.cx = 240;
    t.cy = 90;
    t.controls = {
        Control(ControlKind::kListBox, "", 1038, 7, 7, 226, 60, kUseTabStops | kSorted),
        Control(ControlKind::kDefaultButton, "OK", IDOK, 183, 72, 50, 14),
    };
    Dialog dialog(t);
    std::vector<int> commands;
    dialog.on_command = [&](Dialog&, int id) { commands.push_back(id); };
    dialog.on_init = [](Dialog& d) {
        d.SetTabStops(1038, {50, 90, 145});
        d.AddItem(1038, "vtldata.ini\t12 KB\t2026-12-17\tcopied", 3);
        d.AddItem(1038, "VTLDBASE.MDB\t4096 KB\t2026-12-17\tcopied", 1);
        d.AddItem(1038, "access.log\t880 KB\t2026-12-16\tskipped", 2);
    };
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    test_support::Settle();
    ASSERT_EQ(dialog.ItemCount(1038), 3);
    // Sorted without regard to case, each keeping its item data.
    EXPECT_EQ(dialog.ItemData(1038, 0), 2);
    EXPECT_EQ(dialog.ItemData(1038, 1), 3);
    EXPECT_EQ(dialog.ItemData(1038, 2), 1);

    // In the first row, ink starts at each stop (2 pixels in) and none lies just before it.
    test_support::ScreenPixels pixels;
    wxWindow* list = dialog.ControlWindow(1038);
    ASSERT_TRUE(test_support::ReadScreenPixels(list, &pixels));
    const RECT row = dialog.ItemRect(1038, 0);
    const auto ink_in = [&](int from, int to) {
        for (int x = from; x < to && x < pixels.width; ++x) {
            for (int y = row.top; y < row.bottom && y < pixels.height; ++y) {
                const gdi::COLORREF c = PixelAt(pixels, x, y);
                if (gdi::RedOf(c) < 128 && gdi::GreenOf(c) < 128 && gdi::BlueOf(c) < 128) return true;
            }
        }
        return false;
    };
    for (const int stop : {50, 90, 145}) {
        const int x = 2 + DialogXToPixels(stop, dialog.BaseUnits());
        EXPECT_FALSE(ink_in(x - 6, x)) << stop;
        EXPECT_TRUE(ink_in(x, x + 8)) << stop;
    }
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "tab_stop_list").empty());

    // A click selects the row under it and reaches the dialog as the list's command.
    ClickAt(list, 10, (dialog.ItemRect(1038, 2).top + dialog.ItemRect(1038, 2).bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return dialog.GetSelection(1038) == 2; }));
    EXPECT_EQ(commands, std::vector<int>{1038});
    EXPECT_EQ(dialog.ItemData(1038, dialog.GetSelection(1038)), 1);

    // The arrow keys move the selection, each move a command.
    wxUIActionSimulator keys;
    keys.Char(WXK_UP);
    ASSERT_TRUE(LoopUntil([&] { return dialog.GetSelection(1038) == 1; }));
    keys.Char(WXK_HOME);
    ASSERT_TRUE(LoopUntil([&] { return dialog.GetSelection(1038) == 0; }));
    EXPECT_EQ(commands.size(), 3u);
}

}  // namespace
}  // namespace platform::ui
