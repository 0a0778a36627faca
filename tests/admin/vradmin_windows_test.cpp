// The administration program's windows under a display (label gui): the main window with each
// menu open and its items enabled by the rules, the help key, the About box, the Rating Update
// dialog in both states with what OK and Cancel store, the data exchange of dates, lists and
// combo boxes, and the log window. Screenshots go to test-artifacts/screenshots/vradmin_*.png.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "admin/command_table.h"
#include "admin/date_fields.h"
#include "admin/windows/data_exchange.h"
#include "admin/windows/dialog_table.h"
#include "admin/windows/rating_update_dialog.h"
#include "admin/windows/vra_app.h"
#include "controls/validate_edit.h"
#include "dblib/host_log.h"
#include "platform/fs/file_system.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/scm/service_status.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/wx_message_box.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"
#include "tests/support/wx_gui.h"

namespace admin {
namespace {

using namespace std::chrono_literals;
namespace rt = platform::runtime;
namespace scm = platform::scm;
namespace ui = platform::ui;
using test_support::LoopUntil;
using test_support::WhenReady;
using test_support::Click;

std::vector<std::string> StaticTexts(wxWindow* parent) {
    std::vector<std::string> texts;
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child)) texts.emplace_back(t->GetLabel().utf8_str());
    }
    return texts;
}

GtkWidget* FindMenuBar(GtkWidget* widget) {
    if (GTK_IS_MENU_BAR(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
        found = FindMenuBar(GTK_WIDGET(c->data));
    }
    g_list_free(children);
    return found;
}

// The menu bar's title item `index`.
GtkWidget* MenuTitleItem(wxFrame* frame, int index) {
    GtkWidget* bar = FindMenuBar(frame->GetHandle());
    if (bar == nullptr) return nullptr;
    GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
    auto* item = static_cast<GtkWidget*>(g_list_nth_data(items, static_cast<guint>(index)));
    g_list_free(items);
    return item;
}

// Moves the pointer to the middle of a widget on the screen.
void PointAt(GtkWidget* widget) {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    wxUIActionSimulator().MouseMove(x + a.x + a.width / 2, y + a.y + a.height / 2);
}

// Opens menu `index` of the frame's menu bar by clicking its title, as a user does, and points at
// its item `highlight` (-1: none), whose prompt the status bar then shows.
bool OpenMenu(wxFrame* frame, int index, int highlight) {
    GtkWidget* title = MenuTitleItem(frame, index);
    if (title == nullptr) return false;
    PointAt(title);
    wxUIActionSimulator().MouseClick();
    test_support::Settle(300ms);
    GtkWidget* bar = FindMenuBar(frame->GetHandle());
    if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(bar)) != title) return false;
    if (highlight >= 0) {
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(title));
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        auto* item = static_cast<GtkWidget*>(g_list_nth_data(items, static_cast<guint>(highlight)));
        g_list_free(items);
        if (item == nullptr) return false;
        PointAt(item);
        test_support::Settle(300ms);
    }
    return true;
}

void CloseMenus(wxFrame* frame) {
    if (GtkWidget* bar = FindMenuBar(frame->GetHandle())) gtk_menu_shell_cancel(GTK_MENU_SHELL(bar));
    test_support::Settle();
}

// What the screen shows over the frame, open menus included (they are windows of their own), as
// PNG in the screenshots folder.
std::string SaveScreenArea(wxFrame* frame, const std::string& name) {
    test_support::Settle();
    const wxRect r = frame->GetScreenRect();
    GdkWindow* root = gdk_get_default_root_window();
    const int width = std::min(r.width, gdk_window_get_width(root) - r.x);
    const int height = std::min(r.height, gdk_window_get_height(root) - r.y);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, r.x, r.y, width, height);
    if (pixbuf == nullptr) return {};
    const std::string folder = std::string(VANTREL_TEST_ARTIFACTS) + "/screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return saved ? path : std::string();
}

// The first button of a dialog with this label.
wxButton* ButtonLabelled(wxWindow* parent, const std::string& label) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* b = dynamic_cast<wxButton*>(child); b != nullptr && std::string(b->GetLabel().utf8_str()) == label) {
            return b;
        }
    }
    return nullptr;
}

wxTextCtrl* FirstEdit(wxWindow* parent) {
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* t = dynamic_cast<wxTextCtrl*>(child)) return t;
    }
    return nullptr;
}

// The date and time a date edit holds, as a local time in seconds since 1970.
int64_t DateShown(ui::Dialog& dialog, int id) {
    int fields[7] = {};
    ui::SendMessage(dialog.CoreWindowOf(id), controls::VEM_GETTIME, 0, reinterpret_cast<ui::LPARAM>(fields));
    return admin::DateEditSavedTime(fields);
}

// 2026-12-18 09:08:07 UTC: 10:08:07 in the test's zone.
constexpr int64_t kNow = 1797584887;

class VrAdminWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        previous_directory_ = platform::fs::CurrentDirectory();
        ui::InstallWxMessageBoxes();
        service_.status.current_state = scm::kServiceStopped;
    }
    void TearDown() override {
        if (app_ != nullptr) {
            app_->Application().RunExitHooks();
            app_.reset();
        }
        ui::SetMessageBoxPresenter({});
        platform::fs::ChangeDirectory(previous_directory_);
        WxUiTest::TearDown();
    }
    // The program as it starts: its start hooks, then its main window.
    void StartProgram() {
        app_ = std::make_unique<CVraApp>(&service_);
        ASSERT_TRUE(app_->Application().RunStartHooks());
        ASSERT_NE(app_->CreateMainWindow(), nullptr);
        ASSERT_TRUE(LoopUntil([&] { return Frame()->IsShown(); }));
        test_support::Settle();
    }
    wxFrame* Frame() const { return app_->MainFrame()->Window(); }
    bool ItemEnabled(int id) const {
        app_->MainFrame()->Frame().UpdateCommandUI();
        return Frame()->GetMenuBar()->IsEnabled(app_->MainFrame()->Frame().WxIdOf(id));
    }
    std::string Settings() const { return test_support::ReadFile(machine_root_.SettingsFile()); }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kNow));
    rt::ScopedClock scoped_clock_{clock_};
    restart_test::FakeMonitorService service_;
    std::unique_ptr<CVraApp> app_;
    std::string previous_directory_;
};

TEST_F(VrAdminWindowsTest, the_main_window_shows_its_menus_with_the_items_the_rules_enable) {
    StartProgram();
    EXPECT_EQ(std::string(Frame()->GetTitle().utf8_str()), "Vantrel Administrator");
    EXPECT_EQ(app_->MainFrame()->Frame().StatusText(0), "Ready");
    EXPECT_EQ(platform::fs::CurrentDirectory(), machine_root_.ProgramDir());

    wxMenuBar* bar = Frame()->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    const char* titles[] = {"File", "Tools", "Help"};
    for (size_t m = 0; m < 3; ++m) EXPECT_EQ(std::string(bar->GetMenuLabelText(m).utf8_str()), titles[m]);

    // A stopped service: it can be started, not stopped; the dialogs still to come are disabled.
    EXPECT_TRUE(ItemEnabled(ID_START_SERVICE));
    EXPECT_FALSE(ItemEnabled(ID_STOP_SERVICE));
    EXPECT_TRUE(ItemEnabled(ID_DATABASE_RESET));
    EXPECT_FALSE(ItemEnabled(ID_ORACLE_LOGIN)) << "not an Oracle database";
    EXPECT_TRUE(ItemEnabled(ID_NETWORK_CONFIG));
    EXPECT_TRUE(ItemEnabled(ID_AUTORATE));
    for (const int id : {ID_VIEW_LOG, ID_APP_EXIT, ID_RATING_UPDATE, ID_HELP_FINDER, ID_APP_ABOUT}) {
        EXPECT_TRUE(ItemEnabled(id)) << id;
    }
    // The Backup Options command has no item; it is routed when posted.
    const ui::CommandState backup = app_->MainFrame()->Frame().Router().Update(ID_BACKUP_OPTIONS);
    EXPECT_TRUE(backup.handled);
    EXPECT_TRUE(backup.enabled);
    // The items follow the service as it changes.
    service_.status.current_state = scm::kServiceRunning;
    EXPECT_FALSE(ItemEnabled(ID_START_SERVICE));
    EXPECT_TRUE(ItemEnabled(ID_STOP_SERVICE));
    service_.status.current_state = scm::kServiceStopped;
    app_->MainFrame()->Frame().UpdateCommandUI();

    // Each menu open, an item highlighted where one has a prompt: the prompt shows in the first pane.
    const struct {
        const char* name;
        int highlight;
        const char* prompt;
    } menus[] = {{"vradmin_menu_file", 0, "Start Vantrel Service"},
                 {"vradmin_menu_tools", 6, ""},
                 {"vradmin_menu_help", 0, "List Help topics"}};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(menus[m].name);
        ASSERT_TRUE(OpenMenu(Frame(), m, menus[m].highlight));
        EXPECT_EQ(app_->MainFrame()->Frame().StatusText(0), menus[m].prompt);
        EXPECT_FALSE(SaveScreenArea(Frame(), menus[m].name).empty());
        CloseMenus(Frame());
    }
    EXPECT_FALSE(test_support::SaveScreenshot(Frame(), "vradmin_main_window").empty());

    // The lock keys' indicators in the other three panes.
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_CAPITAL);
    keys.KeyUp(WXK_CAPITAL);
    EXPECT_TRUE(LoopUntil([&] { return app_->MainFrame()->Frame().StatusText(1) == "CAP"; }));
    keys.KeyDown(WXK_CAPITAL);
    keys.KeyUp(WXK_CAPITAL);
    EXPECT_TRUE(LoopUntil([&] { return app_->MainFrame()->Frame().StatusText(1).empty(); }));
}

TEST_F(VrAdminWindowsTest, a_stand_alone_installation_offers_no_service_commands) {
    machine_root_.SetSetupString("Components", "5");
    service_.status.current_state = scm::kServiceStopped;
    StartProgram();
    EXPECT_TRUE(app_->Setup().StandAlone());
    EXPECT_FALSE(ItemEnabled(ID_START_SERVICE));
    EXPECT_FALSE(ItemEnabled(ID_STOP_SERVICE));
    EXPECT_TRUE(ItemEnabled(ID_RATING_UPDATE));
    EXPECT_TRUE(service_.calls.empty()) << "the service is not asked stand-alone";
}

TEST_F(VrAdminWindowsTest, the_help_key_opens_the_main_windows_help_page) {
    StartProgram();
    test_support::TempDir help;
    help.WriteFile("1179776.html", "<p>Vantrel Administrator</p>");  // 0x120080
    ui::SetHelpFolder(help.Path());
    std::vector<std::vector<std::string>> runs;
    const ui::ProgramRunner previous = ui::SetProgramRunner([&](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return true;
    });
    Frame()->Raise();
    Frame()->SetFocus();
    test_support::Settle();
    wxUIActionSimulator().KeyDown(WXK_F1);
    wxUIActionSimulator().KeyUp(WXK_F1);
    EXPECT_TRUE(LoopUntil([&] { return !runs.empty(); }));
    ui::SetProgramRunner(previous);
    ui::SetHelpFolder("");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].back(), std::filesystem::absolute(help.Join("1179776.html")).string());
}

TEST_F(VrAdminWindowsTest, the_about_box_names_the_version_and_the_web_server_library) {
    StartProgram();
    std::vector<std::string> texts;
    WhenReady look([] { return test_support::ShownTopWindow("About Vantrel Admin") != nullptr; }, [&] {
        wxTopLevelWindow* about = test_support::ShownTopWindow("About Vantrel Admin");
        texts = StaticTexts(about);
        EXPECT_FALSE(test_support::SaveScreenshot(about, "vradmin_about").empty());
        Click(ButtonLabelled(about, "OK"));
    });
    ASSERT_TRUE(app_->Application().HandleCommand(ID_APP_ABOUT));
    ASSERT_TRUE(look.Done());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Vantrel Admin 4.0.0.228");
    EXPECT_NE(texts[1].find("version 4.0, build 228"), std::string::npos);
    EXPECT_NE(texts[2].find("libmicrohttpd"), std::string::npos);
}

TEST_F(VrAdminWindowsTest, the_rating_update_dialog_locks_server_and_date_while_updates_are_disabled) {
    StartProgram();
    CRatingUpdateDlg dialog(Frame());
    dialog.server = "ratings.example.net";
    dialog.enable = 0;
    dialog.next_update = 0;
    ui::Dialog& d = dialog.dialog();
    std::vector<std::string> steps;
    auto fields_enabled = [&] { return d.IsEnabled(IDC_UPDATE_SERVER) && d.IsEnabled(IDC_NEXT_UPDATE); };
    auto fields_disabled = [&] { return !d.IsEnabled(IDC_UPDATE_SERVER) && !d.IsEnabled(IDC_NEXT_UPDATE); };
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        EXPECT_TRUE(fields_disabled());
        EXPECT_EQ(d.GetText(IDC_UPDATE_SERVER), "ratings.example.net");
        EXPECT_EQ(DateShown(d, IDC_NEXT_UPDATE), kNow) << "a next update of 0 shows the opening time";
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_rating_update_disabled").empty());
        Click(d.ControlWindow(IDC_ENABLE_UPDATES));
    });
    WhenReady enabled([&] { return opened.Done() && fields_enabled(); }, [&] {
        steps.push_back("enabled");
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_rating_update_enabled").empty());
        Click(d.ControlWindow(IDC_DISABLE_UPDATES));
    });
    WhenReady disabled([&] { return enabled.Done() && fields_disabled(); }, [&] {
        steps.push_back("disabled again");
        Click(d.ControlWindow(ui::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(steps, (std::vector<std::string>{"enabled", "disabled again"}));
    EXPECT_EQ(dialog.enable, 0);
    EXPECT_EQ(dialog.server, "ratings.example.net");
    EXPECT_EQ(dialog.next_update, kNow) << "the date is read back in either state";
}

TEST_F(VrAdminWindowsTest, the_rating_update_command_stores_what_ok_returns_and_cancel_nothing) {
    machine_root_.WriteSettings("[Ratings]\nEnable Updates=1\nServer=old.example.net\nNextUpdate=-1\nPort=80\n");
    StartProgram();
    const auto run = [&](const std::function<void(wxWindow&)>& act) {
        bool acted = false;
        WhenReady ready([] { return test_support::ShownTopWindow("Rating Update") != nullptr; }, [&] {
            acted = true;
            act(*test_support::ShownTopWindow("Rating Update"));
        });
        ASSERT_TRUE(app_->Application().HandleCommand(ID_RATING_UPDATE));
        EXPECT_TRUE(acted);
    };
    const std::string before = Settings();
    run([](wxWindow& d) {
        wxTextCtrl* server = FirstEdit(&d);
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(server->IsEnabled());
        server->ChangeValue("typed.example.net");
        Click(ButtonLabelled(&d, "Cancel"));
    });
    EXPECT_EQ(Settings(), before);

    run([](wxWindow& d) {
        FirstEdit(&d)->ChangeValue("ratings.example.net:8080");
        Click(ButtonLabelled(&d, "OK"));
    });
    const platform::profile::Profile settings = machine_root_.Settings();
    EXPECT_EQ(settings.GetString("Ratings", "Enable Updates"), "1");
    EXPECT_EQ(settings.GetString("Ratings", "Server"), "ratings.example.net:8080");
    // The engine's "never" (-1) showed as the opening time less a second, and is stored so.
    EXPECT_EQ(settings.GetString("Ratings", "NextUpdate"), std::to_string(kNow - 1));
    EXPECT_EQ(settings.GetString("Ratings", "Port"), "80");
}

TEST_F(VrAdminWindowsTest, data_exchange_moves_dates_and_item_data_both_ways) {
    StartProgram();
    ui::DialogTemplate table;
    table.caption = "Exchange";
    table.cx = 200;
    table.cy = 120;
    AddControl(table, ui::ControlKind::kClass, "", 1001, 10, 10, 120, 13).class_name = controls::kValidateDateClass;
    AddControl(table, ui::ControlKind::kListBox, "", 1002, 10, 30, 80, 60);
    AddControl(table, ui::ControlKind::kComboBox, "", 1003, 100, 30, 80, 60);
    ui::Dialog d(table, Frame());
    ASSERT_TRUE(d.Create());
    for (const int id : {1002, 1003}) {
        d.AddItem(id, "first five", 5);
        d.AddItem(id, "seven", 7);
        d.AddItem(id, "second five", 5);
        d.AddItem(id, "<< New Users >>", -1);
    }
    const auto exchange = [&](int id, Exchange e, std::intptr_t& v) {
        if (id == 1002) DDX_ListItemData(d, e, id, v);
        else DDX_ComboItemData(d, e, id, v);
    };
    for (const int id : {1002, 1003}) {
        SCOPED_TRACE(id);
        std::intptr_t value = 0;
        exchange(id, Exchange::kSave, value);
        EXPECT_EQ(value, -1) << "no selection";
        value = 5;
        exchange(id, Exchange::kLoad, value);
        EXPECT_EQ(d.GetSelection(id), 2) << "the last item of that data";
        value = 9;
        exchange(id, Exchange::kLoad, value);
        EXPECT_EQ(d.GetSelection(id), 2) << "no item of that data: the selection stays";
        value = -1;
        exchange(id, Exchange::kLoad, value);
        EXPECT_EQ(d.GetSelection(id), 3) << "-1 is an item's data like any other";
        d.SetSelection(id, 1);
        exchange(id, Exchange::kSave, value);
        EXPECT_EQ(value, 7);
    }

    int64_t date = -86400;
    DDX_ValidateDate(d, Exchange::kLoad, 1001, date);
    EXPECT_EQ(DateShown(d, 1001), kNow - 86400) << "this time yesterday";
    int fields[7] = {};
    ui::SendMessage(d.CoreWindowOf(1001), controls::VEM_GETTIME, 0, reinterpret_cast<ui::LPARAM>(fields));
    EXPECT_EQ(fields[2], 10);
    EXPECT_EQ(fields[3], 17);
    EXPECT_EQ(fields[4], 11);
    EXPECT_EQ(fields[5], 2026);
    date = 1;
    DDX_ValidateDate(d, Exchange::kSave, 1001, date);
    EXPECT_EQ(date, kNow - 86400);
    d.Show(true);
    EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_data_exchange").empty());
}

TEST_F(VrAdminWindowsTest, view_log_file_lists_the_programs_log) {
    StartProgram();
    dblib::WriteLog("Failed to start Monitor service - An instance of the service is already running.");
    dblib::WriteLog("Monitor service stopped.");
    ASSERT_TRUE(app_->Application().HandleCommand(ID_VIEW_LOG));
    wxTopLevelWindow* listing = nullptr;
    ASSERT_TRUE(LoopUntil([&] { return (listing = test_support::ShownTopWindow("vtl.log")) != nullptr; }));
    EXPECT_FALSE(test_support::SaveScreenshot(listing, "vradmin_log_window").empty());
    listing->Destroy();
    test_support::Settle();
}

}  // namespace
}  // namespace admin
