// The list controls under a display (label gui): the report list sorts by a callback over its
// item data and finds the sub-item under a point, owner-drawn rows show what the program drew
// under a header of titled columns the user resizes and tell their clicks, and the tree keeps
// sorted insertions in order for a walk.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "platform/gdi/objects.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/wx_list_controls.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;

class WxListControlsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        frame_ = new wxFrame(nullptr, wxID_ANY, "Lists", wxPoint(0, 0), wxSize(640, 420));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    void TearDown() override {
        if (frame_ != nullptr) frame_->Destroy();
        WxUiTest::TearDown();
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(WxListControlsTest, TheListSortsByItsCallbackAndFindsTheSubItemUnderAPoint) {
    ListControl list(panel_, RECT{10, 10, 400, 210});
    list.InsertColumn(0, "Site", LVCFMT_LEFT, 180);
    list.InsertColumn(1, "Bytes", LVCFMT_RIGHT, 90);
    list.InsertColumn(2, "Share", LVCFMT_CENTER, 70);
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ColumnWidth(1), 90);
    struct Row {
        const char* site;
        std::intptr_t bytes;
    } rows[] = {{"www.example.com", 5120}, {"mail.example.net", 900}, {"news.example.org", 77000}, {"ftp.example.com", 12}};
    list.SetRedraw(false);
    for (const Row& r : rows) {
        const int item = list.InsertItem(list.ItemCount(), r.site, r.bytes);
        list.SetItemText(item, 1, std::to_string(r.bytes));
        list.SetItemText(item, 2, "-");
    }
    list.SetRedraw(true);
    std::vector<int> clicked_columns;
    list.on_column_click = [&](int column) { clicked_columns.push_back(column); };
    list.SortItems([](std::intptr_t a, std::intptr_t b) { return a > b ? -1 : a < b ? 1 : 0; });
    std::vector<std::string> order;
    for (int i = 0; i < list.ItemCount(); ++i) order.push_back(list.GetItemText(i, 0));
    EXPECT_EQ(order, (std::vector<std::string>{"news.example.org", "www.example.com", "mail.example.net",
                                               "ftp.example.com"}));
    EXPECT_EQ(list.ItemData(0), 77000);
    EXPECT_EQ(list.GetItemText(3, 1), "12");
    test_support::Settle();

    const RECT cell = list.SubItemRect(2, 1);
    ASSERT_GT(cell.Width(), 0);
    int sub = -1;
    EXPECT_EQ(list.SubItemHitTest(POINT{cell.left + 5, cell.top + cell.Height() / 2}, &sub), 2);
    EXPECT_EQ(sub, 1);
    const RECT share = list.SubItemRect(0, 2);
    EXPECT_EQ(list.SubItemHitTest(POINT{share.left + 3, share.top + 2}, &sub), 0);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(list.SubItemHitTest(POINT{20, 200}, &sub), -1);

    list.ShowHeader(false);
    EXPECT_FALSE(list.HeaderShown());
    list.ShowHeader(true);
    list.Select(1);
    list.EnsureVisible(3);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_FALSE(test_support::SaveScreenshot(frame_, "list_control").empty());
}

TEST_F(WxListControlsTest, OwnerDrawnRowsShowWhatTheProgramDrew) {
    const gdi::COLORREF colours[] = {gdi::Rgb(200, 40, 40), gdi::Rgb(40, 160, 60), gdi::Rgb(40, 70, 200)};
    OwnerDrawnList rows(panel_, RECT{10, 10, 310, 130}, 24, [&](gdi::DeviceContext& dc, int item, const RECT& r, bool) {
        gdi::Brush swatch = gdi::CreateSolidBrush(colours[item % 3]);
        dc.FillRect(gdi::Rect{r.left + 4, r.top + 4, r.left + 40, r.bottom - 4}, swatch);
        gdi::DeleteObject(swatch);
        dc.TextOut(r.left + 50, r.top + 4, "Category " + std::to_string(item + 1));
    });
    rows.SetRowCount(3);
    test_support::Settle();
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(rows.Window(), &pixels));
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
        return gdi::Rgb(pixels.rgb[i], pixels.rgb[i + 1], pixels.rgb[i + 2]);
    };
    for (int row = 0; row < 3; ++row) EXPECT_EQ(at(20, row * 24 + 12), colours[row]) << row;
    EXPECT_FALSE(test_support::SaveScreenshot(frame_, "owner_drawn_rows").empty());
}

// The bar list's kind: two-line rows under three titled columns, the program drawing each cell at
// the widths the header has now.
TEST_F(WxListControlsTest, OwnerDrawnColumnsFollowTheHeaderAndTheRowsTellTheirClicks) {
    std::vector<int> widths_drawn;
    OwnerDrawnList* self = nullptr;
    OwnerDrawnList list(panel_, RECT{10, 10, 430, 250}, 40, [&](gdi::DeviceContext& dc, int item, const RECT& r, bool) {
        int x = r.left;
        for (int c = 0; c < self->ColumnCount(); ++c) {
            const int w = self->ColumnWidth(c);
            gdi::Brush cell = gdi::CreateSolidBrush(c == 0 ? gdi::Rgb(230, 236, 250) : gdi::Rgb(250, 244, 226));
            dc.FillRect(gdi::Rect{x + 1, r.top + 1, x + w - 1, r.bottom - 1}, cell);
            gdi::DeleteObject(cell);
            dc.SetBkMode(gdi::TRANSPARENT);
            dc.TextOut(x + 4, r.top + 4, c == 0 ? "host-" + std::to_string(item) : std::to_string((item + 1) * 10 * c));
            x += w;
        }
        if (item == 0) widths_drawn.push_back(self->ColumnWidth(0));
    }, true);
    self = &list;
    EXPECT_EQ(list.InsertColumn(0, "Top Talker", LVCFMT_CENTER, 150), 0);
    EXPECT_EQ(list.InsertColumn(1, "Throughput (kb/s)", LVCFMT_CENTER, 100), 1);
    EXPECT_EQ(list.InsertColumn(2, "Error Volume %", LVCFMT_CENTER, 100), 2);
    EXPECT_EQ(list.InsertColumn(5, "beyond the last", LVCFMT_LEFT, 10), -1);
    EXPECT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.ColumnWidth(1), 100);
    EXPECT_EQ(list.ColumnWidth(3), 0);
    list.SetRowCount(5);
    test_support::Settle();

    // The header sits above the rows; hidden, the rows start at the top; rows keep their height.
    ASSERT_TRUE(list.HeaderShown());
    const RECT under_header = list.RowRect(0);
    EXPECT_GT(under_header.top, 10);
    EXPECT_EQ(under_header.Height(), 40);
    list.ShowHeader(false);
    EXPECT_FALSE(list.HeaderShown());
    EXPECT_EQ(list.RowRect(0).top, 0);
    EXPECT_EQ(list.RowRect(1).Height(), 40);
    list.ShowHeader(true);
    EXPECT_EQ(list.RowRect(0), under_header);
    test_support::Settle();
    EXPECT_FALSE(test_support::SaveScreenshot(frame_, "owner_drawn_columns").empty());

    // The user drags the first column's right edge 40 pixels to the right.
    wxWindow* box = list.Window();
    const int header_middle = under_header.top / 2;
    wxUIActionSimulator sim;
    sim.MouseMove(box->ClientToScreen(wxPoint(150, header_middle)));
    sim.MouseDown();
    sim.MouseMove(box->ClientToScreen(wxPoint(170, header_middle)));
    sim.MouseMove(box->ClientToScreen(wxPoint(190, header_middle)));
    sim.MouseUp();
    ASSERT_TRUE(LoopUntil([&] { return list.ColumnWidth(0) > 170; }));
    EXPECT_NEAR(list.ColumnWidth(0), 190, 2);
    EXPECT_EQ(list.ColumnWidth(1), 100);
    EXPECT_TRUE(LoopUntil([&] { return !widths_drawn.empty() && widths_drawn.back() == list.ColumnWidth(0); }))
        << "the rows are drawn again at the new width";

    // A right click on row 2 and a double click on row 1, with their points.
    std::vector<std::pair<int, POINT>> right, doubled;
    list.on_right_click = [&](int row, POINT p) { right.emplace_back(row, p); };
    list.on_double_click = [&](int row, POINT p) { doubled.emplace_back(row, p); };
    const RECT row2 = list.RowRect(2);
    const POINT at{row2.left + 30, row2.top + 12};
    sim.MouseMove(box->ClientToScreen(wxPoint(at.x, at.y)));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(LoopUntil([&] { return !right.empty(); }));
    EXPECT_EQ(right.front().first, 2);
    EXPECT_EQ(right.front().second, at);
    const RECT row1 = list.RowRect(1);
    sim.MouseMove(box->ClientToScreen(wxPoint(row1.left + 200, row1.bottom - 3)));
    sim.MouseDblClick();
    ASSERT_TRUE(LoopUntil([&] { return !doubled.empty(); }));
    EXPECT_EQ(doubled.front().first, 1);
    EXPECT_EQ(doubled.front().second, (POINT{row1.left + 200, row1.bottom - 3}));
    EXPECT_EQ(right.size(), 1u);
    EXPECT_FALSE(test_support::SaveScreenshot(frame_, "owner_drawn_columns_resized").empty());
}

TEST_F(WxListControlsTest, TheTreeKeepsSortedInsertionsInOrder) {
    TreeControl tree(panel_, RECT{10, 10, 260, 300});
    const TreeControl::Item lan = tree.InsertItem(0, "Office LAN", 1);
    for (const char* name : {"SERVER01", "accounts1", "Reception", "BACKUP"}) {
        tree.InsertItem(lan, name, static_cast<std::intptr_t>(std::string(name).size()), true);
    }
    tree.Expand(lan);
    EXPECT_TRUE(tree.IsExpanded(lan));
    std::vector<std::string> walk;
    std::vector<std::intptr_t> data;
    for (TreeControl::Item i = tree.FirstChild(lan); i != 0; i = tree.NextSibling(i)) {
        walk.push_back(tree.GetItemText(i));
        data.push_back(tree.ItemData(i));
        EXPECT_EQ(tree.Parent(i), lan);
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"accounts1", "BACKUP", "Reception", "SERVER01"}));
    EXPECT_EQ(data, (std::vector<std::intptr_t>{9, 6, 9, 8}));
    EXPECT_EQ(tree.FirstChild(0), lan);
    EXPECT_EQ(tree.Parent(lan), 0u);
    EXPECT_EQ(tree.ItemData(lan), 1);
}

}  // namespace
}  // namespace platform::ui
