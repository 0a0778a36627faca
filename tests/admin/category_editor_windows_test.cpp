// The Category Editor and its Add/Modify Site dialog under a display (label gui): the editor with
// a few sites, its buttons following the selection, a site added with a new category and one
// modified, the dialogs' screenshots (the Add Site dialog with its category list open), and the
// Categories command opening the editor once the monitor is stopped. Screenshots go to
// test-artifacts/screenshots/vradmin_category_*.png and vradmin_*_site.png.

#include <gtest/gtest.h>

#include <gdk/gdk.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/command_table.h"
#include "admin/windows/category_editor_dialog.h"
#include "admin/windows/vra_app.h"
#include "include/password/builtin_values.h"
#include "include/records/ratings_file.h"
#include "platform/fs/file_system.h"
#include "platform/scm/service_status.h"
#include "platform/ui/wx/wx_list_controls.h"
#include "tests/admin/admin_fixture.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/wx_gui.h"

namespace admin {
namespace {

namespace ui = platform::ui;
using test_support::LoopUntil;
using test_support::WhenReady;

// What the screen shows over a window and `below` pixels under it (an open drop-down list is a
// window of its own), as PNG in the screenshots folder.
std::string SaveScreenBelow(wxWindow* window, int below, const std::string& name) {
    test_support::Settle();
    const wxRect r = window->GetScreenRect();
    GdkWindow* root = gdk_get_default_root_window();
    const int width = std::min(r.width, gdk_window_get_width(root) - r.x);
    const int height = std::min(r.height + below, gdk_window_get_height(root) - r.y);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, r.x, r.y, width, height);
    if (pixbuf == nullptr) return {};
    const std::string folder = std::string(VANTREL_TEST_ARTIFACTS) + "/screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved ? path : std::string();
}

// Clicks the middle of a row's first column, as a user selects it.
void ClickRow(ui::ListControl& list, int row) {
    const ui::RECT r = list.SubItemRect(row, 0);
    const wxPoint at = list.Window()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    mouse.MouseClick();
}

class CategoryEditorWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        previous_directory_ = platform::fs::CurrentDirectory();
        ASSERT_EQ(platform::fs::ChangeDirectory(machine_root_.ProgramDir()), platform::fs::Error::kSuccess);
        machine_root_.WriteSettings(
            "[Categories]\n0!=Unrated\n3=Adult Content\n5=News and Media\n7=Sports\n9=Games\n11=#9\n");
        records::RatingsFile file(password::kDefaultRecordFileKey);
        ASSERT_TRUE(file.Open(RtuPath(), true));
        ASSERT_TRUE(file.WriteHeader(5));
        ASSERT_TRUE(file.WriteRecord(1, {"www.example-news.com", 5}));
        ASSERT_TRUE(file.WriteRecord(2, {"games.example.org", 9}));
        ASSERT_TRUE(file.WriteRecord(3, {"removed.example.net", 0x300}));
        ASSERT_TRUE(file.WriteRecord(4, {"scores.example.com", 11}));
        file.Close();
    }
    void TearDown() override {
        if (!previous_directory_.empty()) platform::fs::ChangeDirectory(previous_directory_);
        WxUiTest::TearDown();
    }
    std::string RtuPath() const { return machine_root_.ProgramDir() + "/VTLDBASE.RTU"; }
    std::vector<records::SiteRating> Sites() const {
        records::RatingsFile file(password::kDefaultRecordFileKey);
        EXPECT_TRUE(file.Open(RtuPath(), false));
        return file.ReadSites();
    }

    std::string previous_directory_;
};

TEST_F(CategoryEditorWindowsTest, the_editor_lists_the_sites_and_adds_and_modifies_them) {
    admin_test::MessageBoxRecorder boxes;  // answers OK: the new category is added
    CCategoryEditorDlg editor(nullptr);
    ui::Dialog& d = editor.dialog();
    ui::ListControl* list = nullptr;
    std::vector<std::string> steps;

    WhenReady shown([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        list = d.ListControlOf(IDC_SITE_LIST);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->ColumnCount(), 2);
        const int inside = d.ControlClientSize(IDC_SITE_LIST).cx;
        EXPECT_EQ(list->ColumnWidth(0), inside / 2);
        EXPECT_EQ(list->ColumnWidth(0) + list->ColumnWidth(1), inside);
        ASSERT_EQ(list->ItemCount(), 3) << "the site without a category is not listed";
        EXPECT_EQ(list->GetItemText(0, 0), "www.example-news.com");
        EXPECT_EQ(list->GetItemText(0, 1), "News and Media");
        EXPECT_EQ(list->GetItemText(2, 1), "Games") << "an alias shows its category's name";
        EXPECT_FALSE(d.IsEnabled(IDC_REMOVE_SITE));
        EXPECT_FALSE(d.IsEnabled(IDC_MODIFY_SITE));
        ClickRow(*list, 1);
    });
    WhenReady selected([&] { return shown.Done() && d.IsEnabled(IDC_MODIFY_SITE); }, [&] {
        steps.push_back("selected");
        EXPECT_TRUE(d.IsEnabled(IDC_REMOVE_SITE));
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_category_editor").empty());
        test_support::Click(d.ControlWindow(IDC_ADD_SITE));
    });
    // The Add Site dialog: a name, the list of categories open, then a new category's name.
    WhenReady add_dialog([&] { return selected.Done() && editor.SiteDialog() != nullptr &&
                                      editor.SiteDialog()->dialog().Window()->IsShown(); }, [&] {
        ui::Dialog& site = editor.SiteDialog()->dialog();
        EXPECT_EQ(std::string(site.Window()->GetTitle().utf8_str()), "Add Site");
        EXPECT_EQ(site.GetText(IDC_SITE_CATEGORY), "Unrated") << "the category whose key holds \"!\"";
        std::vector<std::string> items;
        for (int i = 0; i < site.ItemCount(IDC_SITE_CATEGORY); ++i) items.push_back(site.GetItemText(IDC_SITE_CATEGORY, i));
        EXPECT_EQ(items, (std::vector<std::string>{"Adult Content", "Games", "News and Media", "Sports", "Unrated"}));
        site.SetText(IDC_SITE_NAME, "stream.example.tv");
        auto* combo = dynamic_cast<wxComboBox*>(site.ControlWindow(IDC_SITE_CATEGORY));
        ASSERT_NE(combo, nullptr);
        combo->Popup();
        test_support::Settle(std::chrono::milliseconds(400));
        EXPECT_FALSE(SaveScreenBelow(site.Window(), 160, "vradmin_add_site").empty());
        combo->Dismiss();
        test_support::Settle();
        site.SetText(IDC_SITE_CATEGORY, "Streaming Video");
        test_support::Click(site.ControlWindow(ui::IDOK));
    });
    WhenReady added([&] { return add_dialog.Done() && editor.SiteDialog() == nullptr && list->ItemCount() == 4; }, [&] {
        steps.push_back("added");
        EXPECT_EQ(list->GetItemText(3, 0), "stream.example.tv");
        EXPECT_EQ(list->GetItemText(3, 1), "Streaming Video");
        EXPECT_EQ(list->SelectedItems(), std::vector<int>{3}) << "the new site alone is selected";
        test_support::Click(d.ControlWindow(IDC_MODIFY_SITE));
    });
    WhenReady modify_dialog([&] { return added.Done() && editor.SiteDialog() != nullptr &&
                                         editor.SiteDialog()->dialog().Window()->IsShown(); }, [&] {
        ui::Dialog& site = editor.SiteDialog()->dialog();
        EXPECT_EQ(std::string(site.Window()->GetTitle().utf8_str()), "Modify Site");
        EXPECT_EQ(site.GetText(IDC_SITE_NAME), "stream.example.tv");
        auto* name = dynamic_cast<wxTextCtrl*>(site.ControlWindow(IDC_SITE_NAME));
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(name->IsEditable());
        EXPECT_EQ(site.GetText(IDC_SITE_CATEGORY), "Streaming Video");
        site.SetSelection(IDC_SITE_CATEGORY, 3);  // Sports
        EXPECT_FALSE(test_support::SaveScreenshot(site.Window(), "vradmin_modify_site").empty());
        test_support::Click(site.ControlWindow(ui::IDOK));
    });
    WhenReady modified([&] { return modify_dialog.Done() && editor.SiteDialog() == nullptr &&
                                    list->GetItemText(3, 1) == "Sports"; }, [&] {
        steps.push_back("modified");
        test_support::Click(d.ControlWindow(IDC_CLOSE_EDITOR));
    });
    EXPECT_EQ(editor.DoModal(), IDC_CLOSE_EDITOR);
    EXPECT_EQ(steps, (std::vector<std::string>{"selected", "added", "modified"}));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Add new category Streaming Video?"}));
    EXPECT_EQ(machine_root_.Settings().GetString("Categories", "63"), "Streaming Video");
    const std::vector<records::SiteRating> sites = Sites();
    ASSERT_EQ(sites.size(), 5u);
    EXPECT_EQ(sites[4], (records::SiteRating{"stream.example.tv", 7}));
}

TEST_F(CategoryEditorWindowsTest, the_site_dialog_keeps_a_bad_name_and_the_editor_opens_through_its_command) {
    admin_test::MessageBoxRecorder boxes;
    CategoryNames names;
    names.Load();
    SiteDialogRequest request;
    CSiteDlg site(nullptr, names, request);
    ui::Dialog& d = site.dialog();
    WhenReady bad([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        d.SetText(IDC_SITE_NAME, "bad name.example");
        test_support::Click(d.ControlWindow(ui::IDOK));
    });
    WhenReady good([&] { return bad.Done() && boxes.Boxes().size() == 1; }, [&] {
        EXPECT_TRUE(d.Window()->IsShown()) << "the dialog stays";
        EXPECT_EQ(d.FocusedId(), IDC_SITE_NAME);
        d.SetText(IDC_SITE_NAME, "good.example");
        d.SetText(IDC_SITE_CATEGORY, "Sports");
        test_support::Click(d.ControlWindow(ui::IDOK));
    });
    EXPECT_EQ(site.DoModal(), ui::IDOK);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Site name is incorrectly formatted."}));
    EXPECT_EQ(request.site, "good.example");
    EXPECT_EQ(names.selected, 7);

    // The command: enabled, and with the monitor stopped it opens the editor.
    restart_test::FakeMonitorService service;
    service.status.current_state = platform::scm::kServiceStopped;
    CVraApp app(&service);
    ASSERT_TRUE(app.Application().RunStartHooks());
    ASSERT_NE(app.CreateMainWindow(), nullptr);
    EXPECT_TRUE(app.IsCommandEnabled(ID_CATEGORIES));
    bool opened = false;
    WhenReady editor([] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* top = dynamic_cast<wxTopLevelWindow*>(w);
            if (top != nullptr && top->IsShown() && top->GetTitle() == "Category Editor") return true;
        }
        return false;
    }, [&] {
        opened = true;
        for (wxWindow* w : wxTopLevelWindows) {
            auto* top = dynamic_cast<wxDialog*>(w);
            if (top != nullptr && top->IsShown() && top->GetTitle() == "Category Editor") top->Close();
        }
    });
    ASSERT_TRUE(app.Application().HandleCommand(ID_CATEGORIES));
    EXPECT_TRUE(opened);
    app.Application().RunExitHooks();
}

}  // namespace
}  // namespace admin
