// The settings dialogs on a display (label gui): Network Configuration in auto and manual mode with
// its IP Networks dialog, Web Server, Email Logon, Options and the interface listing, run through
// their commands where the program runs them, with what OK, Cancel and a refused write store.
// Screenshots go to test-artifacts/screenshots/vradmin_*.png.

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "admin/admin_strings.h"
#include "admin/command_table.h"
#include "admin/windows/network_config_dialog.h"
#include "admin/windows/option_dialog.h"
#include "admin/windows/server_settings_dialogs.h"
#include "admin/windows/vra_app.h"
#include "platform/fs/file_system.h"
#include "platform/net/interfaces.h"
#include "platform/scm/service_status.h"
#include "platform/ui/messages.h"
#include "tests/admin/admin_fixture.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wx_gui.h"

namespace admin {
namespace {

namespace net = platform::net;
namespace ui = platform::ui;
using test_support::Click;
using test_support::LoopUntil;
using test_support::WhenReady;

// A control of a shown dialog by its id.
wxWindow* ControlOf(wxWindow* dialog, int id) { return dialog == nullptr ? nullptr : dialog->FindWindow(id); }

std::string TextOf(wxWindow* dialog, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(ControlOf(dialog, id));
    return edit == nullptr ? std::string("<none>") : std::string(edit->GetValue().utf8_str());
}

uint32_t SettingsIp(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(net::ParseIpv4(text, &address)) << text;
    return address;
}

net::Interface SettingsAdapter(const char* name, const char* address, const char* mask) {
    net::Interface i;
    i.name = name;
    i.up = true;
    i.has_hardware_address = true;
    i.hardware_address = {0x00, 0x1b, 0x21, 0x0a, 0xbc, 0xde};
    i.addresses.push_back({SettingsIp(address), SettingsIp(mask)});
    i.default_gateway = SettingsIp("10.0.0.1");
    return i;
}

class SettingsWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        previous_directory_ = platform::fs::CurrentDirectory();
        boxes_ = std::make_unique<admin_test::MessageBoxRecorder>();
        service_.status.current_state = platform::scm::kServiceStopped;
        app_ = std::make_unique<CVraApp>(&service_);
        ASSERT_TRUE(app_->Application().RunStartHooks());
        ASSERT_NE(app_->CreateMainWindow(), nullptr);
        ASSERT_TRUE(LoopUntil([&] { return app_->MainWindow()->IsShown(); }));
    }
    void TearDown() override {
        if (app_ != nullptr) {
            app_->Application().RunExitHooks();
            app_.reset();
        }
        boxes_.reset();
        platform::fs::ChangeDirectory(previous_directory_);
        WxUiTest::TearDown();
    }

    // Runs the command; `act` runs once the dialog with this caption shows. False when it never
    // showed.
    bool RunCommand(int command, const std::string& caption, const std::function<void(wxWindow&)>& act) {
        bool acted = false;
        WhenReady ready([&] { return test_support::ShownTopWindow(caption) != nullptr; }, [&] {
            acted = true;
            test_support::Settle();
            act(*test_support::ShownTopWindow(caption));
        });
        EXPECT_TRUE(app_->Application().HandleCommand(command));
        return acted;
    }
    bool ItemEnabled(int id) const {
        app_->MainFrame()->Frame().UpdateCommandUI();
        return app_->MainFrame()->Window()->GetMenuBar()->IsEnabled(app_->MainFrame()->Frame().WxIdOf(id));
    }
    std::string Subnets() const { return machine_root_.SetupKey().GetString("Subnets").value_or("<missing>"); }
    static void Overwrite(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::unique_ptr<admin_test::MessageBoxRecorder> boxes_;
    restart_test::FakeMonitorService service_;
    std::unique_ptr<CVraApp> app_;
    std::string previous_directory_;
};

TEST_F(SettingsWindowsTest, the_four_settings_commands_are_offered) {
    for (const int id : {ID_NETWORK_CONFIG, ID_EMAIL_SERVER, ID_WEB_SERVER, ID_OPTIONS}) {
        EXPECT_TRUE(ItemEnabled(id)) << id;
    }
}

TEST_F(SettingsWindowsTest, network_configuration_in_auto_mode_shows_the_detected_network_and_keeps_it_with_ok) {
    machine_root_.SetSetupString("Subnets", "666:a01a8c0:ffffff,1:1410ac:ffff");
    net::ScopedInterfaceList interfaces({SettingsAdapter("eth0", "10.1.2.3", "255.0.0.0")});
    bool advanced_seen = false;
    ASSERT_TRUE(RunCommand(ID_NETWORK_CONFIG, "Network Configuration", [&](wxWindow& d) {
        EXPECT_EQ(TextOf(&d, IDC_IP_ADDRESS), "10.1.2.3");
        EXPECT_EQ(TextOf(&d, IDC_SUBNET_MASK), "255.0.0.0");
        EXPECT_FALSE(ControlOf(&d, IDC_IP_ADDRESS)->IsEnabled());
        EXPECT_FALSE(ControlOf(&d, IDC_SUBNET_MASK)->IsEnabled());
        EXPECT_TRUE(ControlOf(&d, IDC_ADVANCED)->IsEnabled());
        EXPECT_FALSE(test_support::SaveScreenshot(&d, "vradmin_network_config_auto").empty());

        // Advanced: one line; Cancel leaves the caller's entries.
        WhenReady networks([] { return test_support::ShownTopWindow("Vantrel IP Configuration") != nullptr; }, [&] {
            wxWindow* n = test_support::ShownTopWindow("Vantrel IP Configuration");
            test_support::Settle();
            advanced_seen = true;
            EXPECT_FALSE(ControlOf(n, IDC_REMOVE_NETWORK) == nullptr);
            Click(ControlOf(n, IDC_REMOVE_NETWORK));  // removed from the list only
            LoopUntil([&] { return !ControlOf(n, IDC_REMOVE_NETWORK)->IsEnabled(); });
            Click(ControlOf(n, ui::IDCANCEL));
        });
        Click(ControlOf(&d, IDC_ADVANCED));
        LoopUntil([&] { return advanced_seen && test_support::ShownTopWindow("Vantrel IP Configuration") == nullptr; });
        Click(ControlOf(&d, ui::IDOK));
    }));
    EXPECT_TRUE(advanced_seen);
    EXPECT_EQ(Subnets(), "666:302010a:ff,1:1410ac:ffff");
    EXPECT_TRUE(boxes_->Texts().empty());
}

TEST_F(SettingsWindowsTest, network_configuration_in_manual_mode_offers_advanced_once_both_fields_scan) {
    net::ScopedInterfaceList interfaces({SettingsAdapter("eth0", "10.1.2.3", "255.0.0.0")});
    ASSERT_TRUE(RunCommand(ID_NETWORK_CONFIG, "Network Configuration", [&](wxWindow& d) {
        auto* address = dynamic_cast<wxTextCtrl*>(ControlOf(&d, IDC_IP_ADDRESS));
        auto* mask = dynamic_cast<wxTextCtrl*>(ControlOf(&d, IDC_SUBNET_MASK));
        ASSERT_TRUE(address != nullptr && mask != nullptr);
        EXPECT_TRUE(address->IsEnabled());
        EXPECT_EQ(TextOf(&d, IDC_IP_ADDRESS), "");
        EXPECT_FALSE(ControlOf(&d, IDC_ADVANCED)->IsEnabled());

        address->SetValue("192.168.1.10");
        test_support::Settle();
        EXPECT_FALSE(ControlOf(&d, IDC_ADVANCED)->IsEnabled());
        // The empty mask field starts with three octets and the caret at its end.
        mask->SetFocus();
        EXPECT_TRUE(LoopUntil([&] { return TextOf(&d, IDC_SUBNET_MASK) == "255.255.255."; }));
        // The toolkit selects the whole text once focus has arrived; the dialog puts the caret
        // back at the end after that, a moment later.
        long from = -1, to = -1;
        EXPECT_TRUE(LoopUntil([&] {
            mask->GetSelection(&from, &to);
            return from == 12 && to == 12;
        })) << from << ".." << to;
        // Typing goes on after the three octets.
        wxUIActionSimulator().Char('0');
        EXPECT_TRUE(LoopUntil([&] { return TextOf(&d, IDC_SUBNET_MASK) == "255.255.255.0"; }));
        EXPECT_TRUE(LoopUntil([&] { return ControlOf(&d, IDC_ADVANCED)->IsEnabled(); }));
        EXPECT_FALSE(test_support::SaveScreenshot(&d, "vradmin_network_config_manual").empty());

        // A registry that refuses the write keeps the dialog open with what was entered.
        const std::string registry = test_support::ReadFile(machine_root_.RegistryFile());
        Overwrite(machine_root_.RegistryFile(), "not a registry\n");
        Click(ControlOf(&d, ui::IDOK));
        EXPECT_TRUE(LoopUntil([&] { return !boxes_->Texts().empty(); }));
        EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{LoadAdminString(kIdsSubnetsNotStored)});
        EXPECT_TRUE(d.IsShown());
        EXPECT_EQ(TextOf(&d, IDC_IP_ADDRESS), "192.168.1.10");
        Overwrite(machine_root_.RegistryFile(), registry);
        Click(ControlOf(&d, ui::IDOK));
    }));
    EXPECT_EQ(Subnets(), "0:a01a8c0:ffffff");
}

TEST_F(SettingsWindowsTest, ip_networks_lists_three_networks_and_adds_with_shift_as_flag_0) {
    CIPNetworksDlg dialog({{SettingsIp("172.16.20.0"), SettingsIp("255.255.0.0"), 1},
                           {SettingsIp("192.168.5.0"), SettingsIp("255.255.255.0"), 0},
                           {SettingsIp("10.20.0.0"), SettingsIp("255.255.0.0"), 1}},
                          kMaxAdditionalNetworks, app_->MainWindow());
    ui::Dialog& d = dialog.dialog();
    d.SetKeyReader([] { return ui::MK_SHIFT; });
    WhenReady ready([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        test_support::Settle();
        ASSERT_EQ(d.ItemCount(IDC_NETWORK_LIST), 3);
        EXPECT_EQ(d.GetItemText(IDC_NETWORK_LIST, 1), "192.168.5.0\t255.255.255.0");
        EXPECT_EQ(d.ItemData(IDC_NETWORK_LIST, 1), 0);
        EXPECT_EQ(d.ItemData(IDC_NETWORK_LIST, 2), 1);
        EXPECT_EQ(d.GetSelection(IDC_NETWORK_LIST), 0);
        EXPECT_TRUE(d.IsEnabled(IDC_REMOVE_NETWORK));
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_ip_networks").empty());

        d.SetText(IDC_IP_ADDRESS, "10.30.0.0");
        d.SetText(IDC_SUBNET_MASK, "255.255.0.0");
        Click(d.ControlWindow(IDC_ADD_NETWORK));
        EXPECT_TRUE(LoopUntil([&] { return d.ItemCount(IDC_NETWORK_LIST) == 4; }));
        EXPECT_EQ(d.ItemData(IDC_NETWORK_LIST, 3), 0);
        EXPECT_EQ(d.GetSelection(IDC_NETWORK_LIST), 3);
        Click(d.ControlWindow(IDC_ADD_NETWORK));
        EXPECT_TRUE(LoopUntil([&] { return boxes_->Texts().size() == 1; }));
        EXPECT_EQ(boxes_->Texts().front(), LoadAdminString(kIdsNetworkInList));
        Click(d.ControlWindow(ui::IDOK));
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    ASSERT_EQ(dialog.result().size(), 4u);
    EXPECT_EQ(dialog.result()[3].address, SettingsIp("10.30.0.0"));
    EXPECT_EQ(dialog.result()[3].flag, 0u);
}

TEST_F(SettingsWindowsTest, web_server_writes_its_keys_and_a_refused_file_keeps_the_dialog_open) {
    machine_root_.WriteSettings("[VTLDATA]\nRunApache=1\nServerName=reports.lan\nPort=8080\n");
    ASSERT_TRUE(RunCommand(ID_WEB_SERVER, "Web Server Configuration", [&](wxWindow& d) {
        EXPECT_EQ(TextOf(&d, IDC_WEB_SERVER_NAME), "reports.lan");
        EXPECT_EQ(TextOf(&d, IDC_WEB_SERVER_PORT), "8080");
        EXPECT_FALSE(test_support::SaveScreenshot(&d, "vradmin_web_server").empty());
        auto* port = dynamic_cast<wxTextCtrl*>(ControlOf(&d, IDC_WEB_SERVER_PORT));
        port->ChangeValue("eighty");
        Click(ControlOf(&d, ui::IDOK));
        EXPECT_TRUE(LoopUntil([&] { return !boxes_->Texts().empty(); }));
        EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{"Please enter an integer."});
        EXPECT_TRUE(d.IsShown());
        port->ChangeValue("0");
        Click(ControlOf(&d, IDC_RUN_WEB_SERVER));  // cleared
        Click(ControlOf(&d, ui::IDOK));
    }));
    const platform::profile::Profile settings = machine_root_.Settings();
    EXPECT_EQ(settings.GetString("VTLDATA", "Port"), "80");
    EXPECT_EQ(settings.GetString("VTLDATA", "RunApache"), "0");
    EXPECT_EQ(settings.GetString("VTLDATA", "ServerName"), "reports.lan");

    // A directory in the file's place: the message, and the dialog stays with its content.
    const std::string blocked = machine_root_.ProgramDir() + "/blocked.ini";
    ASSERT_EQ(platform::fs::CreateDirectory(blocked), platform::fs::Error::kSuccess);
    CWebServerDlg dialog(app_->MainWindow(), blocked);
    ui::Dialog& d = dialog.dialog();
    WhenReady ready([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        d.SetText(IDC_WEB_SERVER_NAME, "typed.lan");
        Click(d.ControlWindow(ui::IDOK));
        EXPECT_TRUE(LoopUntil([&] { return boxes_->Texts().size() == 2; }));
        EXPECT_EQ(boxes_->Texts().back().rfind("Failed to store the settings in " + blocked, 0), 0u)
            << boxes_->Texts().back();
        EXPECT_TRUE(d.Window()->IsShown());
        EXPECT_EQ(d.GetText(IDC_WEB_SERVER_NAME), "typed.lan");
        Click(d.ControlWindow(ui::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

TEST_F(SettingsWindowsTest, email_logon_round_trips_its_keys_and_cancel_writes_nothing) {
    machine_root_.WriteSettings("[Email]\nMailServer=mail.lan\nAdminEmail=admin@example.net\nReturnReceipt=1\n");
    ASSERT_TRUE(RunCommand(ID_EMAIL_SERVER, "Email Logon Configuration", [&](wxWindow& d) {
        EXPECT_EQ(TextOf(&d, IDC_MAIL_SERVER), "mail.lan");
        EXPECT_EQ(TextOf(&d, IDC_ADMIN_EMAIL), "admin@example.net");
        EXPECT_FALSE(test_support::SaveScreenshot(&d, "vradmin_email").empty());
        dynamic_cast<wxTextCtrl*>(ControlOf(&d, IDC_MAIL_SERVER))->ChangeValue("elsewhere.lan");
        Click(ControlOf(&d, ui::IDCANCEL));
    }));
    EXPECT_EQ(machine_root_.Settings().GetString("Email", "MailServer"), "mail.lan");
    ASSERT_TRUE(RunCommand(ID_EMAIL_SERVER, "Email Logon Configuration", [&](wxWindow& d) {
        dynamic_cast<wxTextCtrl*>(ControlOf(&d, IDC_MAIL_SERVER))->ChangeValue("10.0.0.25");
        Click(ControlOf(&d, IDC_RETURN_RECEIPT));  // cleared
        Click(ControlOf(&d, ui::IDOK));
    }));
    const platform::profile::Profile settings = machine_root_.Settings();
    EXPECT_EQ(settings.GetString("Email", "MailServer"), "10.0.0.25");
    EXPECT_EQ(settings.GetString("Email", "AdminEmail"), "admin@example.net");
    EXPECT_EQ(settings.GetString("Email", "ReturnReceipt"), "0");
    EXPECT_TRUE(boxes_->Texts().empty());
}

TEST_F(SettingsWindowsTest, options_store_only_a_change_and_tell_when_it_takes_effect) {
    const std::string registry = test_support::ReadFile(machine_root_.RegistryFile());
    ASSERT_TRUE(RunCommand(ID_OPTIONS, "Options", [&](wxWindow& d) {
        EXPECT_FALSE(test_support::SaveScreenshot(&d, "vradmin_options").empty());
        Click(ControlOf(&d, ui::IDOK));
    }));
    EXPECT_TRUE(boxes_->Texts().empty());
    EXPECT_EQ(test_support::ReadFile(machine_root_.RegistryFile()), registry);

    ASSERT_TRUE(RunCommand(ID_OPTIONS, "Options", [&](wxWindow& d) {
        Click(ControlOf(&d, IDC_OPTION_IPX));  // cleared
        Click(ControlOf(&d, IDC_MONITOR_WEB_ONLY));
        Click(ControlOf(&d, ui::IDOK));
    }));
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{LoadAdminString(kIdsOptionsStored)});
    const platform::registry::Key key = machine_root_.SetupKey();
    EXPECT_EQ(key.GetDword("IPX"), 0u);
    EXPECT_EQ(key.GetDword("AT"), 1u);
    EXPECT_EQ(key.GetDword("Email Subject"), 0u);
    EXPECT_EQ(key.GetDword("HttpOnly"), 1u);
    EXPECT_EQ(key.GetString("IncludeIntranet"), "1");
}

TEST_F(SettingsWindowsTest, what_is_my_ip_lists_the_interfaces_or_tells_2014) {
    net::ScopedInterfaceList interfaces({SettingsAdapter("eth0", "10.1.2.3", "255.0.0.0")});
    ShowMachineIpConfiguration();
    ASSERT_TRUE(LoopUntil([] { return test_support::ShownTopWindow("IP Configuration") != nullptr; }));
    test_support::Settle();
    wxTopLevelWindow* listing = test_support::ShownTopWindow("IP Configuration");
    EXPECT_FALSE(test_support::SaveScreenshot(listing, "vradmin_ip_configuration").empty());
    listing->Destroy();
    test_support::Settle();
    EXPECT_TRUE(boxes_->Texts().empty());

    net::SetInterfaceLister([](std::vector<net::Interface>*) { return 13; });
    ShowMachineIpConfiguration();
    net::SetInterfaceLister({});
    EXPECT_EQ(boxes_->Texts(), std::vector<std::string>{LoadAdminString(kIdsCannotListInterfaces)});
}

}  // namespace
}  // namespace admin
