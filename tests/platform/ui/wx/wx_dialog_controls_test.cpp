// A dialog's controls under a display (label gui): a modal run that starts hidden, check lists
// and item texts, the list controls and class controls a dialog hands out, a control's font from
// a LOGFONT, focus notices and edit selections, the modifier keys of a command and of the end,
// and tab controls with their tooltips. Screenshots go to test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/log_font.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/wx_dialog.h"
#include "platform/ui/wx/wx_list_controls.h"
#include "tests/support/wx_gui.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using test_support::LoopUntil;
using test_support::WhenReady;
using test_support::Click;
using test_support::Control;

void ClickAt(const wxPoint& screen, int button = wxMOUSE_BTN_LEFT) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    sim.MouseClick(button);
}

DialogTemplate Table(std::string caption, int cx, int cy, std::vector<ControlTemplate> controls) {
    DialogTemplate t;
    t.id = 140;
    t.caption = std::move(caption);
    t.cx = cx;
    t.cy = cy;
    t.controls = std::move(controls);
    return t;
}

gdi::LOGFONT PointFont(int points) {
    gdi::LOGFONT lf;
    lf.lfHeight = -((points * 96 + 36) / 72);
    lf.lfWeight = 400;
    lf.SetFaceName("MS Sans Serif");
    return lf;
}

// The middle of the points of a window where `hit` answers `wanted`, searched over its top
// `rows` pixels (a tab, a list's row): where a click lands on that item.
wxPoint CentreOf(wxWindow* window, int wanted, int rows, const std::function<int(const wxPoint&)>& hit) {
    long x_sum = 0, y_sum = 0, count = 0;
    const wxSize size = window->GetClientSize();
    for (int y = 0; y < std::min(rows, size.y); y += 2) {
        for (int x = 0; x < size.x; x += 2) {
            if (hit(wxPoint(x, y)) != wanted) continue;
            x_sum += x;
            y_sum += y;
            ++count;
        }
    }
    if (count == 0) return wxPoint(-1, -1);
    return wxPoint(static_cast<int>(x_sum / count), static_cast<int>(y_sum / count));
}

class WxDialogControlsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        owner_ = new wxFrame(nullptr, wxID_ANY, "Vantrel", wxPoint(0, 0), wxSize(520, 420));
        owner_->Show();
        test_support::Settle();
    }
    void TearDown() override {
        wxUIActionSimulator sim;
        sim.KeyUp(WXK_SHIFT);
        if (owner_ != nullptr) owner_->Destroy();
        WxUiTest::TearDown();
    }
    wxFrame* owner_ = nullptr;
};

DialogTemplate ConnectingTable() {
    return Table("Connecting", 160, 60,
                 {Control(ControlKind::kStatic, "Waiting for the server...", -1, 7, 9, 140, 8),
                  Control(ControlKind::kDefaultButton, "OK", IDOK, 55, 38, 50, 14)});
}

TEST_F(WxDialogControlsTest, AHiddenStartRunKeepsTheOwnerDisabledUntilItShowsAndOkEndsIt) {
    Dialog dialog(ConnectingTable(), owner_);
    bool disabled_while_hidden = false;
    WhenReady look([&] { return dialog.Window() != nullptr; }, [&] {
        disabled_while_hidden = !owner_->IsEnabled() && !dialog.Window()->IsShown();
    });
    wxTimer show;
    show.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dialog.Show(true); });
    show.StartOnce(200);
    WhenReady ok([&] { return dialog.Window() != nullptr && dialog.Window()->IsShown(); }, [&] {
        test_support::SaveScreenshot(dialog.Window(), "dialog_hidden_start_shown");
        Click(dialog.ControlWindow(IDOK));
    });
    EXPECT_EQ(dialog.DoModalHidden(), IDOK);
    EXPECT_TRUE(look.Done());
    EXPECT_TRUE(disabled_while_hidden);
    EXPECT_TRUE(ok.Done());
    EXPECT_FALSE(dialog.Window()->IsShown());
    EXPECT_TRUE(owner_->IsEnabled());
}

TEST_F(WxDialogControlsTest, AHiddenStartRunEndedBeforeItShowsAnswersItsCodeAndNeverAppears) {
    Dialog dialog(ConnectingTable(), owner_);
    ASSERT_TRUE(dialog.Create());
    bool appeared = false;
    dialog.Window()->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown()) appeared = true;
    });
    bool owner_disabled = false;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        owner_disabled = !owner_->IsEnabled();
        dialog.EndDialog(7);
    });
    end.StartOnce(100);
    EXPECT_EQ(dialog.DoModalHidden(), 7);
    EXPECT_TRUE(owner_disabled);
    EXPECT_FALSE(appeared);
    EXPECT_TRUE(owner_->IsEnabled());
}

// A class of the ui core for a class control: answers its own message with a sum.
constexpr UINT kAddMessage = WM_USER + 5;
LRESULT AddingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kAddMessage) return static_cast<LRESULT>(wparam) + lparam;
    return DefWindowProc(hwnd, message, wparam, lparam);
}

DialogTemplate NodeTable() {
    return Table("Nodes", 260, 170,
                 {Control(ControlKind::kCheckList, "", 1101, 7, 7, 80, 40),
                  Control(ControlKind::kListBox, "", 1102, 94, 7, 80, 40),
                  Control(ControlKind::kComboBox, "", 1103, 181, 7, 72, 60),
                  Control(ControlKind::kListControl, "", 1105, 7, 54, 246, 70),
                  Control(ControlKind::kClass, "", 1106, 7, 130, 80, 12),
                  Control(ControlKind::kEdit, "", 1107, 94, 130, 80, 12),
                  Control(ControlKind::kDefaultButton, "OK", IDOK, 203, 150, 50, 14)});
}

TEST_F(WxDialogControlsTest, ACheckListKeepsItsMarksAndAClickOnABoxChecksItAndCommands) {
    Dialog dialog(NodeTable(), owner_);
    std::vector<int> commands;
    dialog.on_command = [&](Dialog&, int id) { commands.push_back(id); };
    ASSERT_TRUE(dialog.Create());
    for (const char* name : {"Accounting", "Reception", "Warehouse"}) dialog.AddItem(1101, name);
    dialog.SetItemCheck(1101, 0, true);
    dialog.SetItemCheck(1101, 2, true);
    dialog.SetItemCheck(1101, 5, true);  // no such item: nothing
    EXPECT_EQ((std::vector<bool>{dialog.GetItemCheck(1101, 0), dialog.GetItemCheck(1101, 1),
                                 dialog.GetItemCheck(1101, 2), dialog.GetItemCheck(1101, 3)}),
              (std::vector<bool>{true, false, true, false}));
    dialog.SetItemCheck(1101, 2, false);
    EXPECT_FALSE(dialog.GetItemCheck(1101, 2));
    EXPECT_TRUE(commands.empty()) << "marks set by the program are no command";
    dialog.Show(true);
    test_support::Settle();

    // The box of the second item: at the left of its row.
    auto* list = dynamic_cast<wxCheckListBox*>(dialog.ControlWindow(1101));
    ASSERT_NE(list, nullptr);
    const wxPoint row = CentreOf(list, 1, list->GetClientSize().y, [&](const wxPoint& p) { return list->HitTest(p); });
    ASSERT_GE(row.y, 0);
    ClickAt(list->ClientToScreen(wxPoint(10, row.y)));
    ASSERT_TRUE(LoopUntil([&] { return !commands.empty() && dialog.GetItemCheck(1101, 1); }));
    EXPECT_EQ(commands.front(), 1101);
    EXPECT_TRUE(dialog.GetItemCheck(1101, 0));
    EXPECT_FALSE(dialog.GetItemCheck(1101, 2));
}

TEST_F(WxDialogControlsTest, ListsGiveTheirItemTextsAndTheDialogHandsOutItsListAndCoreWindows) {
    static const bool registered = [] {
        WNDCLASS c;
        c.lpfnWndProc = AddingProc;
        c.lpszClassName = "Vtl-TestAdder";
        return RegisterClass(c);
    }();
    ASSERT_TRUE(registered);
    DialogTemplate table = NodeTable();
    table.controls[4].class_name = "Vtl-TestAdder";
    Dialog dialog(table, owner_);
    ASSERT_TRUE(dialog.Create());

    for (int id : {1101, 1102, 1103}) {
        dialog.AddItem(id, "192.168.1.0");
        dialog.AddItem(id, "Zürich office");
        EXPECT_EQ(dialog.GetItemText(id, 0), "192.168.1.0") << id;
        EXPECT_EQ(dialog.GetItemText(id, 1), "Zürich office") << id;
        EXPECT_EQ(dialog.GetItemText(id, 2), "") << id;
        EXPECT_EQ(dialog.GetItemText(id, -1), "") << id;
    }
    EXPECT_EQ(dialog.GetItemText(1107, 0), "") << "an edit has no items";

    // The list control: one wrapper, owned by the dialog, over the dialog's own window.
    ListControl* list = dialog.ListControlOf(1105);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dialog.ListControlOf(1105), list);
    EXPECT_EQ(dialog.ListControlOf(1102), nullptr);
    EXPECT_EQ(dialog.ListControlOf(4242), nullptr);
    EXPECT_EQ(static_cast<wxWindow*>(list->Window()), dialog.ControlWindow(1105));
    list->InsertColumn(0, "Node", LVCFMT_LEFT, 120);
    list->InsertColumn(1, "Address", LVCFMT_LEFT, 120);
    const char* nodes[][2] = {{"SERVER01", "192.168.1.2"}, {"ACCOUNTS1", "192.168.1.17"}, {"RECEPTION", "192.168.1.30"},
                              {"BACKUP", "192.168.1.40"}, {"PRINTER2", "192.168.1.51"}};
    for (const auto& node : nodes) {
        const int row = list->InsertItem(list->ItemCount(), node[0]);
        list->SetItemText(row, 1, node[1]);
    }
    auto* shown = dynamic_cast<wxListCtrl*>(dialog.ControlWindow(1105));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetItemCount(), 5);
    EXPECT_EQ(std::string(shown->GetItemText(3, 1).utf8_str()), "192.168.1.40");
    // A dialog's list takes several rows.
    for (int row : {0, 2, 4}) list->Select(row);
    EXPECT_EQ(list->SelectedCount(), 3);
    EXPECT_EQ(list->SelectedItems(), (std::vector<int>{0, 2, 4}));

    // The class control's core window takes its class's messages.
    const HWND adder = dialog.CoreWindowOf(1106);
    ASSERT_NE(adder, nullptr);
    EXPECT_EQ(GetClassName(adder), "Vtl-TestAdder");
    EXPECT_EQ(SendMessage(adder, kAddMessage, 40, 2), 42);
    EXPECT_EQ(dialog.CoreWindowOf(1107), nullptr);
    EXPECT_EQ(dialog.CoreWindowOf(4242), nullptr);

    dialog.Show(true);
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dialog_lists").empty());
}

TEST_F(WxDialogControlsTest, AStaticGivenASevenPointFontMeasuresNarrowerThanItsEightPointNeighbour) {
    const std::string text = "Mail the weekly report to the administrators";
    Dialog dialog(Table("Fonts", 220, 60,
                        {Control(ControlKind::kStatic, text, 1201, 7, 7, 206, 10),
                         Control(ControlKind::kStatic, text, 1202, 7, 21, 206, 10),
                         Control(ControlKind::kStatic, text, 1203, 7, 35, 206, 10)}),
                  owner_);
    dialog.on_init = [&](Dialog& d) {
        d.SetControlFont(1201, PointFont(7));
        d.SetControlFont(1203, PointFont(10));
    };
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    test_support::Settle();
    // The width of the text as the screen shows it: from the static's left to its last dark pixel.
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(dialog.Window(), &pixels));
    const auto ink_width = [&](int id) {
        const RECT r = dialog.ControlPixels(id);
        int right = r.left;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, pixels.height); ++y) {
            for (int x = std::max(r.left, 0); x < std::min(r.right, pixels.width); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
                if (pixels.rgb[i] + pixels.rgb[i + 1] + pixels.rgb[i + 2] < 3 * 128) right = std::max(right, x + 1);
            }
        }
        return right - r.left;
    };
    const int seven = ink_width(1201);
    const int eight = ink_width(1202);
    const int ten = ink_width(1203);
    EXPECT_GT(seven, 100);
    EXPECT_LT(seven, eight);
    EXPECT_LT(eight, ten);
    EXPECT_GT(seven, eight * 3 / 4) << "a 7-point text is not that much narrower";
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dialog_fonts").empty());
}

DialogTemplate SettingsTable() {
    return Table("Network Settings", 200, 80,
                 {Control(ControlKind::kStatic, "&Server:", -1, 7, 9, 50, 8),
                  Control(ControlKind::kEdit, "", 1301, 60, 7, 100, 12),
                  Control(ControlKind::kStatic, "&Port:", -1, 7, 25, 50, 8),
                  Control(ControlKind::kEdit, "", 1302, 60, 23, 100, 12),
                  Control(ControlKind::kClass, "", 1303, 60, 39, 100, 12),
                  Control(ControlKind::kButton, "&Print", 1304, 7, 59, 50, 14),
                  Control(ControlKind::kDefaultButton, "OK", IDOK, 87, 59, 50, 14),
                  Control(ControlKind::kButton, "Cancel", IDCANCEL, 143, 59, 50, 14)});
}

TEST_F(WxDialogControlsTest, TabbingBetweenTwoEditsTellsTheFirstsLossAndTheSecondsGain) {
    DialogTemplate table = SettingsTable();
    table.controls[4].class_name = "edit";
    Dialog dialog(table, owner_);
    std::vector<std::pair<int, bool>> notices;
    dialog.on_focus = [&](Dialog&, int id, bool gained) { notices.emplace_back(id, gained); };
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    dialog.Focus(1301);
    ASSERT_TRUE(LoopUntil([&] { return dialog.FocusedId() == 1301; }));
    test_support::Settle();
    notices.clear();
    wxUIActionSimulator().Char(WXK_TAB);
    ASSERT_TRUE(LoopUntil([&] { return dialog.FocusedId() == 1302 && notices.size() >= 2; }));
    test_support::Settle();
    EXPECT_EQ(notices, (std::vector<std::pair<int, bool>>{{1301, false}, {1302, true}}));
    // Into the class control: its text field inside is still that control.
    notices.clear();
    wxUIActionSimulator().Char(WXK_TAB);
    ASSERT_TRUE(LoopUntil([&] { return dialog.FocusedId() == 1303 && notices.size() >= 2; }));
    test_support::Settle();
    EXPECT_EQ(notices, (std::vector<std::pair<int, bool>>{{1302, false}, {1303, true}}));
}

TEST_F(WxDialogControlsTest, TypingAfterSetEditSelectionReplacesWhatWasSelected) {
    DialogTemplate table = SettingsTable();
    table.controls[4].class_name = "edit";
    Dialog dialog(table, owner_);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    test_support::Settle();
    struct Case {
        int id;
        int start;
        int end;
        std::string typed;
    } cases[] = {
        {1301, 0, -1, "xy"},      // the whole text
        {1301, 2, 4, "abxyef"},   // a part
        {1301, 6, 6, "abcdefxy"}, // the caret at the end, nothing selected
        {1302, 0, -1, "xy"},
        {1303, 0, -1, "xy"},      // a class control's edit, through EM_SETSEL
        {1303, 1, 3, "axydef"},
    };
    for (const Case& c : cases) {
        dialog.SetText(c.id, "abcdef");
        dialog.Focus(c.id);
        ASSERT_TRUE(LoopUntil([&] { return dialog.FocusedId() == c.id; })) << c.id;
        test_support::Settle();
        dialog.SetEditSelection(c.id, c.start, c.end);
        test_support::Settle();
        wxUIActionSimulator().Text("xy");
        EXPECT_TRUE(LoopUntil([&] { return dialog.GetText(c.id) == c.typed; }))
            << c.id << " " << c.start << ".." << c.end << ": " << dialog.GetText(c.id);
    }
}

TEST_F(WxDialogControlsTest, TheModifierKeysOfACommandAndOfTheEndAreReadDuringAndAfterTheRun) {
    Dialog dialog(SettingsTable(), owner_);
    std::vector<WPARAM> keys;
    dialog.on_command = [&](Dialog& d, int id) {
        if (id == 1304) keys.push_back(d.CommandKeys());
    };
    wxUIActionSimulator sim;
    // A plain click, a click with Shift held, then OK with Shift held.
    WhenReady plain([&] { return dialog.Window() != nullptr && dialog.Window()->IsShown(); }, [&] {
        Click(dialog.ControlWindow(1304));
    });
    WhenReady shifted([&] { return keys.size() == 1; }, [&] {
        sim.KeyDown(WXK_SHIFT);
        Click(dialog.ControlWindow(1304));
    });
    WhenReady ok([&] { return keys.size() == 2; }, [&] { Click(dialog.ControlWindow(IDOK)); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.EndKeys(), MK_SHIFT) << "read after the run";
    sim.KeyUp(WXK_SHIFT);
    test_support::Settle();
    EXPECT_EQ(keys, (std::vector<WPARAM>{0, MK_SHIFT}));
    EXPECT_EQ(dialog.CommandKeys(), MK_SHIFT) << "the last command's keys stay readable";

    // A reader of the test's own stands for the keyboard.
    Dialog replaced(SettingsTable(), owner_);
    replaced.SetKeyReader([] { return MK_CONTROL | MK_SHIFT; });
    replaced.on_command = [&](Dialog& d, int) { keys.push_back(d.CommandKeys()); };
    WhenReady press([&] { return replaced.Window() != nullptr && replaced.Window()->IsShown(); }, [&] {
        Click(replaced.ControlWindow(1304));
    });
    WhenReady escape([&] { return keys.size() == 3; }, [&] { sim.Char(WXK_ESCAPE); });
    EXPECT_EQ(replaced.DoModal(), IDCANCEL);
    EXPECT_EQ(keys.back(), MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(replaced.EndKeys(), MK_CONTROL | MK_SHIFT);
}

// The report bar's kind of dialog: a tab strip whose display area holds a list of the program's
// (before the strip in the table), a check list beside it and a note in a small font.
DialogTemplate ReportBarTable() {
    return Table("Main View", 260, 160,
                 {Control(ControlKind::kListControl, "", 1004, 9, 27, 152, 104, kNoHeader),
                  Control(ControlKind::kTabControl, "Tab1", 1003, 5, 5, 160, 130),
                  Control(ControlKind::kStatic, "Show:", -1, 172, 7, 80, 8),
                  Control(ControlKind::kCheckList, "", 1005, 172, 18, 82, 50),
                  Control(ControlKind::kStatic, "Counts refresh every 30 seconds", 1006, 172, 74, 82, 20),
                  Control(ControlKind::kButton, "Configure", 32827, 5, 141, 45, 14),
                  Control(ControlKind::kButton, "Refresh", 32776, 55, 141, 45, 14)});
}

TEST_F(WxDialogControlsTest, ATabChosenByAClickCommandsAndEachTabShowsItsOwnTooltip) {
    Dialog dialog(ReportBarTable(), owner_);
    std::vector<int> commands;
    dialog.on_command = [&](Dialog&, int id) { commands.push_back(id); };
    const std::string long_tip(100, 'o');
    dialog.on_init = [&](Dialog& d) {
        for (const char* text : {"Users", "Sites", "Overview"}) d.AddTab(1003, text);
        d.SetTabTip(1003, 0, "Users");
        d.SetTabTip(1003, 1, "Sites");
        d.SetTabTip(1003, 2, "Overview of the whole network, " + long_tip);
        d.SetControlFont(1006, PointFont(7));
        for (const char* name : {"Incoming", "Outgoing", "Internal"}) d.AddItem(1005, name);
        d.SetItemCheck(1005, 0, true);
        d.SetItemCheck(1005, 1, true);
        ListControl* users = d.ListControlOf(1004);
        users->InsertColumn(0, "User", LVCFMT_LEFT, 140);
        for (const char* user : {"administrator", "jsmith", "reception", "backup"}) {
            users->InsertItem(users->ItemCount(), user);
        }
    };
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.TabCount(1003), 3);
    EXPECT_EQ(dialog.GetCurTab(1003), 0);
    EXPECT_EQ(dialog.AddTab(1005, "not a tab control"), -1);
    EXPECT_TRUE(commands.empty()) << "tabs added by the program are no command";
    dialog.Show(true);
    test_support::Settle();

    auto* strip = dynamic_cast<wxNotebook*>(dialog.ControlWindow(1003));
    ASSERT_NE(strip, nullptr);
    const auto tab_hit = [&](const wxPoint& p) { return strip->HitTest(p); };
    const wxPoint sites = CentreOf(strip, 1, 60, tab_hit);
    const wxPoint overview = CentreOf(strip, 2, 60, tab_hit);
    const wxPoint users = CentreOf(strip, 0, 60, tab_hit);
    ASSERT_GE(sites.x, 0);
    ASSERT_GE(overview.x, 0);
    ClickAt(strip->ClientToScreen(sites));
    ASSERT_TRUE(LoopUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<int>{1003});
    EXPECT_EQ(dialog.GetCurTab(1003), 1);
    dialog.SetCurTab(1003, 2);
    EXPECT_EQ(dialog.GetCurTab(1003), 2);
    test_support::Settle();
    EXPECT_EQ(commands, std::vector<int>{1003}) << "SetCurTab tells nothing";

    // The tooltip follows the tab under the pointer, and is gone over the display area.
    const auto tip = [&] { return std::string(strip->GetToolTipText().utf8_str()); };
    const std::string overview_tip = ("Overview of the whole network, " + long_tip).substr(0, 80);
    wxUIActionSimulator sim;
    sim.MouseMove(strip->ClientToScreen(overview));
    EXPECT_TRUE(LoopUntil([&] { return tip() == overview_tip; })) << tip();
    sim.MouseMove(strip->ClientToScreen(users));
    EXPECT_TRUE(LoopUntil([&] { return tip() == "Users"; })) << tip();
    sim.MouseMove(strip->ClientToScreen(wxPoint(strip->GetClientSize().x / 2, strip->GetClientSize().y - 8)));
    EXPECT_TRUE(LoopUntil([&] { return tip().empty(); })) << tip();

    // The program's list laid over the display area shows above the tabs' empty pages, after
    // the tab changed too: its first rows' text is on the screen.
    test_support::ScreenPixels pixels;
    ASSERT_TRUE(test_support::ReadScreenPixels(dialog.Window(), &pixels));
    const RECT area = dialog.ControlPixels(1004);
    int dark = 0;
    for (int y = area.top + 2; y < area.top + 40 && y < pixels.height; ++y) {
        for (int x = area.left + 2; x < area.right - 2 && x < pixels.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 3;
            if (pixels.rgb[i] + pixels.rgb[i + 1] + pixels.rgb[i + 2] < 3 * 100) ++dark;
        }
    }
    EXPECT_GT(dark, 30) << "the list's rows are hidden";
    // And it takes clicks there.
    ListControl* list = dialog.ListControlOf(1004);
    const RECT second = list->SubItemRect(1, 0);
    ClickAt(list->Window()->ClientToScreen(wxPoint(second.left + 20, (second.top + second.bottom) / 2)));
    EXPECT_TRUE(LoopUntil([&] { return list->GetSelected() == 1; }));
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.Window(), "dialog_tabs_checklist_small_font").empty());
}

}  // namespace
}  // namespace platform::ui
