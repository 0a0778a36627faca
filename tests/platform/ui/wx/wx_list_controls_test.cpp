// The list controls under a display (label gui): the report list sorts by a callback over its
// item data and finds the sub-item under a point, owner-drawn rows show what the program drew,
// and the tree keeps sorted insertions in order for a walk.

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include "platform/gdi/objects.h"
#include "platform/ui/wx/wx_list_controls.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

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
