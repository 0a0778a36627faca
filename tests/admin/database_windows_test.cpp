// The database dialogs of the administration program under a display (label gui): Database
// Backup and Reset (normal, on an Oracle database, "..."), Oracle Login, Backup Options with its
// bitmap buttons, Backup Configuration, and the progress window in the middle of a backup and
// cancelled. Screenshots go to test-artifacts/screenshots/vradmin_*.png.

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <atomic>
#include <thread>

#include "admin/admin_strings.h"
#include "admin/command_table.h"
#include "admin/oracle_login.h"
#include "admin/rating_update_settings.h"
#include "admin/windows/backup_options_dialog.h"
#include "admin/windows/database_reset_dialog.h"
#include "admin/windows/oracle_login_dialog.h"
#include "admin/windows/progress_window.h"
#include "admin/windows/vra_app.h"
#include "include/password/scramble_text.h"
#include "platform/fs/file_system.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/scm/service_status.h"
#include "tests/admin/backup_test_support.h"
#include "tests/admin/scripted_boxes.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/wx_gui.h"

namespace admin {
namespace {

namespace rt = platform::runtime;
namespace ui = platform::ui;
using test_support::Click;
using test_support::LoopUntil;
using test_support::WhenReady;

constexpr int64_t kDialogNow = 1797584887;

class DatabaseWindowsTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        WxUiTest::SetUp();
        if (IsSkipped()) return;
        previous_directory_ = platform::fs::CurrentDirectory();
        service_.status.current_state = platform::scm::kServiceStopped;
    }
    void TearDown() override {
        if (app_ != nullptr) {
            app_->Application().RunExitHooks();
            app_.reset();
        }
        platform::fs::ChangeDirectory(previous_directory_);
        WxUiTest::TearDown();
    }
    void StartProgram() {
        app_ = std::make_unique<CVraApp>(&service_);
        ASSERT_TRUE(app_->Application().RunStartHooks());
        ASSERT_NE(app_->CreateMainWindow(), nullptr);
        ASSERT_TRUE(LoopUntil([&] { return app_->MainFrame()->Window()->IsShown(); }));
        test_support::Settle();
    }
    std::string Key(const char* key) const { return machine_root_.Settings().GetString("Database", key, "<missing>"); }
    std::string ProgramDir() const { return machine_root_.ProgramDir(); }
    // Runs a command whose modal dialog `title` gets `act` once it shows; false when it never did.
    bool RunCommand(int id, const std::string& title, const std::function<void(wxTopLevelWindow&)>& act) {
        bool acted = false;
        WhenReady ready([&] { return test_support::ShownTopWindow(title) != nullptr; }, [&] {
            acted = true;
            test_support::Settle();
            act(*test_support::ShownTopWindow(title));
        });
        if (!app_->Application().HandleCommand(id)) return false;
        return acted;
    }

    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>(rt::UnixSecondsToFileTime(kDialogNow));
    rt::ScopedClock scoped_clock_{clock_};
    restart_test::FakeMonitorService service_;
    std::unique_ptr<CVraApp> app_;
    std::string previous_directory_;
};

// The dialog object behind a shown wx dialog is not at hand through the command; its controls are
// reached by their ids.
wxWindow* DatabaseDialogControl(wxWindow& dialog, int id) { return dialog.FindWindow(id); }

TEST_F(DatabaseWindowsTest, the_reset_dialog_opens_with_its_weekdays_and_merge_label_and_ok_stores_the_schedule) {
    const std::string merged = ProgramDir() + "/merged";
    platform::fs::CreateDirectory(merged);
    admin_test::PutBytes(merged + "/dbmerge.cfg", "[Main]\nRunning=1\n");
    machine_root_.WriteSettings("[Database]\nResetInterval=393216\nBackupDirectory=" + merged + "\n");
    machine_root_.SetSetupDword("Database Version", 0x40002);
    StartProgram();
    EXPECT_TRUE(app_->IsCommandEnabled(ID_DATABASE_RESET));
    admin_test::ScriptedBoxes boxes;

    CDatabaseResetDlg dialog(app_->MainWindow());
    dialog.settings = ReadDatabaseResetSettings(kEngineSettingsFile, ProgramDir());
    dialog.database_version = 0x40002;
    ui::Dialog& d = dialog.dialog();
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        EXPECT_EQ(d.GetRadioIndex(IDC_RESET_NEVER), kResetEvery);
        EXPECT_EQ(d.GetCheck(kWeekdayBoxIds[0]), 1);
        EXPECT_EQ(d.GetCheck(kWeekdayBoxIds[1]), 1);
        EXPECT_EQ(d.GetCheck(kWeekdayBoxIds[2]), 0);
        EXPECT_TRUE(d.IsEnabled(kWeekdayBoxIds[3]));
        EXPECT_TRUE(d.IsControlShown(IDC_MERGE_SERVICE_LABEL));
        EXPECT_FALSE(d.IsControlShown(IDC_RESET_BIMONTHLY));
        EXPECT_FALSE(d.IsControlShown(IDC_BACKUP_MERGE));
        EXPECT_EQ(d.GetText(IDC_BACKUP_DIRECTORY), merged);
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_database_reset").empty());
        Click(d.ControlWindow(IDC_RESET_NEVER + kResetWeekly));
    });
    WhenReady weekly([&] { return opened.Done() && !d.IsEnabled(kWeekdayBoxIds[0]); }, [&] {
        EXPECT_EQ(d.GetRadioIndex(IDC_RESET_NEVER), kResetWeekly);
        Click(d.ControlWindow(ui::IDOK));
    });
    dialog.on_save = [&](const DatabaseResetSettings& after) {
        return ReportDatabaseSettingsWrite(
            WriteDatabaseResetSettings(ReadDatabaseResetSettings(kEngineSettingsFile, ProgramDir()), after,
                                       rt::SystemTimeAsUnixSeconds(), kEngineSettingsFile),
            kEngineSettingsFile);
    };
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_TRUE(weekly.Done());
    EXPECT_EQ(Key("ResetInterval"), "2");
    EXPECT_EQ(Key("LastReset"), std::to_string(kDialogNow));
    EXPECT_EQ(Key("BackupBeforeReset"), "1");
    EXPECT_TRUE(boxes.Texts().empty()) << "the confirmed directory is not asked about again";
}

TEST_F(DatabaseWindowsTest, the_reset_command_on_an_oracle_database_offers_no_backup_and_cancel_stores_nothing) {
    machine_root_.WriteSettings("[Database]\nResetInterval=3\nBackupBeforeReset=1\n");
    machine_root_.SetSetupDword("Database Version", 0x40005);
    StartProgram();
    const std::string before = test_support::ReadFile(machine_root_.SettingsFile());
    ASSERT_TRUE(RunCommand(ID_DATABASE_RESET, "Database Backup and Reset", [&](wxTopLevelWindow& w) {
        EXPECT_TRUE(DatabaseDialogControl(w, IDC_NO_BACKUP)->IsEnabled());
        EXPECT_FALSE(DatabaseDialogControl(w, IDC_BACKUP_COPY)->IsEnabled());
        EXPECT_FALSE(DatabaseDialogControl(w, IDC_BACKUP_DIRECTORY)->IsEnabled());
        EXPECT_FALSE(DatabaseDialogControl(w, IDC_BROWSE_BACKUP)->IsEnabled());
        EXPECT_FALSE(DatabaseDialogControl(w, kWeekdayBoxIds[0])->IsEnabled());
        EXPECT_FALSE(test_support::SaveScreenshot(&w, "vradmin_database_reset_oracle").empty());
        Click(DatabaseDialogControl(w, ui::IDCANCEL));
    }));
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), before);
    // OK stores no backup.
    ASSERT_TRUE(RunCommand(ID_DATABASE_RESET, "Database Backup and Reset",
                           [&](wxTopLevelWindow& w) { Click(DatabaseDialogControl(w, ui::IDOK)); }));
    EXPECT_EQ(Key("BackupBeforeReset"), "0");
    EXPECT_EQ(Key("ResetInterval"), "3");
}

TEST_F(DatabaseWindowsTest, the_folder_chosen_with_the_browse_button_fills_the_destination_and_shows_the_label) {
    const std::string folder = ProgramDir() + "/stopped";
    platform::fs::CreateDirectory(folder);
    admin_test::PutBytes(folder + "/DBMERGE.CFG", "[Main]\nRunning=0\n");
    StartProgram();
    admin_test::ScriptedBoxes boxes({ui::IDYES});
    CDatabaseResetDlg dialog(app_->MainWindow());
    dialog.settings.reset_interval = 1;
    dialog.settings.backup_directory = "/srv/old";
    dialog.choose_folder = [&] { return std::optional<std::string>(folder); };
    ui::Dialog& d = dialog.dialog();
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); }, [&] {
        EXPECT_FALSE(d.IsControlShown(IDC_MERGE_SERVICE_LABEL));
        Click(d.ControlWindow(IDC_BROWSE_BACKUP));
    });
    WhenReady chosen([&] { return opened.Done() && d.IsControlShown(IDC_MERGE_SERVICE_LABEL); }, [&] {
        EXPECT_EQ(d.GetText(IDC_BACKUP_DIRECTORY), folder);
        EXPECT_FALSE(test_support::SaveScreenshot(d.Window(), "vradmin_database_reset_merge").empty());
        Click(d.ControlWindow(ui::IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    EXPECT_TRUE(chosen.Done());
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{LoadAdminString(kIdsMergeServiceNotRunning), LoadAdminString(kIdsStartMergeService),
                                        LoadAdminString(kIdsServiceAccountAccess)}));
}

TEST_F(DatabaseWindowsTest, oracle_login_masks_the_password_and_stays_open_until_the_confirmation_matches) {
    machine_root_.WriteSettings("[Database]\nUsername=vantrel\nPassword=" +
                                password::ScramblePassword("vantrel", "old-pass") + "\nServer=VTLPROD\n");
    machine_root_.SetSetupDword("Database Version", 5);
    StartProgram();
    EXPECT_TRUE(app_->IsCommandEnabled(ID_ORACLE_LOGIN));
    admin_test::ScriptedBoxes boxes;
    bool typed = false;
    ASSERT_TRUE(RunCommand(ID_ORACLE_LOGIN, "Oracle Login", [&](wxTopLevelWindow& w) {
        auto* user = dynamic_cast<wxTextCtrl*>(DatabaseDialogControl(w, IDC_ORACLE_USER));
        auto* pass = dynamic_cast<wxTextCtrl*>(DatabaseDialogControl(w, IDC_ORACLE_PASSWORD));
        auto* confirm = dynamic_cast<wxTextCtrl*>(DatabaseDialogControl(w, IDC_ORACLE_CONFIRM));
        ASSERT_TRUE(user != nullptr && pass != nullptr && confirm != nullptr);
        EXPECT_EQ(std::string(user->GetValue().utf8_str()), "vantrel");
        EXPECT_EQ(std::string(pass->GetValue().utf8_str()), "old-pass");
        EXPECT_TRUE(pass->HasFlag(wxTE_PASSWORD));
        EXPECT_TRUE(confirm->HasFlag(wxTE_PASSWORD));
        EXPECT_FALSE(user->HasFlag(wxTE_PASSWORD));
        EXPECT_FALSE(test_support::SaveScreenshot(&w, "vradmin_oracle_login").empty());
        pass->ChangeValue("new pass 7");
        confirm->ChangeValue("new pass 8");
        Click(DatabaseDialogControl(w, ui::IDOK));
        ASSERT_TRUE(LoopUntil([&] { return !boxes.Texts().empty(); }));
        EXPECT_TRUE(w.IsShown());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Password entered not the same"});
        EXPECT_NE(Key("Password"), password::ScramblePassword("vantrel", "new pass 7"));
        confirm->ChangeValue("new pass 7");
        typed = true;
        Click(DatabaseDialogControl(w, ui::IDOK));
    }));
    EXPECT_TRUE(typed);
    EXPECT_EQ(password::UnscramblePassword("vantrel", Key("Password").c_str()), "new pass 7");
    EXPECT_EQ(Key("Server"), "VTLPROD");
}

TEST_F(DatabaseWindowsTest, backup_options_show_bitmap_buttons_and_the_locations_through_the_posted_command) {
    StartProgram();
    bool looked = false;
    WhenReady ready([] { return test_support::ShownTopWindow("Backup Options") != nullptr; }, [&] {
        test_support::Settle();
        wxTopLevelWindow& w = *test_support::ShownTopWindow("Backup Options");
        int bitmap_buttons = 0;
        for (wxWindow* child : w.GetChildren()) bitmap_buttons += dynamic_cast<wxBitmapButton*>(child) != nullptr;
        EXPECT_EQ(bitmap_buttons, 5);
        auto* dir = dynamic_cast<wxTextCtrl*>(DatabaseDialogControl(w, IDC_DATABASE_DIR));
        auto* file = dynamic_cast<wxTextCtrl*>(DatabaseDialogControl(w, IDC_BACKUP_FILE));
        ASSERT_TRUE(dir != nullptr && file != nullptr);
        EXPECT_FALSE(dir->IsEditable());
        EXPECT_EQ(std::string(dir->GetValue().utf8_str()), ProgramDir());
        EXPECT_EQ(std::string(file->GetValue().utf8_str()), ProgramDir() + "/vrbackup.bkp");
        EXPECT_FALSE(test_support::SaveScreenshot(&w, "vradmin_backup_options").empty());
        looked = true;
        Click(DatabaseDialogControl(w, 1));  // Exit
    });
    EXPECT_TRUE(app_->IsCommandEnabled(ID_BACKUP_OPTIONS));
    app_->MainFrame()->Frame().PostCommand(ID_BACKUP_OPTIONS);
    ASSERT_TRUE(LoopUntil([&] { return looked && test_support::ShownTopWindow("Backup Options") == nullptr; }));
}

TEST_F(DatabaseWindowsTest, backup_configuration_browses_for_the_file_and_stores_both_locations) {
    StartProgram();
    admin_test::ScriptedBoxes boxes;
    CBackupOptionsDlg options(app_->Application().Profile(), ProgramDir(), app_->MainWindow());
    options.choose_file = [](const std::string& current) {
        EXPECT_NE(current.find("vrbackup.bkp"), std::string::npos);
        return std::optional<std::string>("/backups/vantrel/monday.bkp");
    };
    options.run_config = [](CBackupConfigDlg& config) {
        ui::Dialog& c = config.dialog();
        WhenReady shown([&] { return c.Window() != nullptr && c.Window()->IsShown(); }, [&] {
            c.SetText(IDC_DATABASE_DIR, "/srv/vantrel/db/");
            Click(c.ControlWindow(IDC_CONFIGURE));
        });
        WhenReady browsed([&] { return shown.Done() && c.GetText(IDC_BACKUP_FILE) == "/backups/vantrel/monday.bkp"; },
                          [&] {
                              EXPECT_FALSE(test_support::SaveScreenshot(c.Window(), "vradmin_backup_configuration").empty());
                              Click(c.ControlWindow(ui::IDOK));
                          });
        return config.DoModal();
    };
    ui::Dialog& d = options.dialog();
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); },
                     [&] { Click(d.ControlWindow(IDC_CONFIGURE)); });
    WhenReady configured([&] { return opened.Done() && d.GetText(IDC_DATABASE_DIR) == "/srv/vantrel/db"; },
                         [&] { Click(d.ControlWindow(1)); });
    options.DoModal();
    EXPECT_TRUE(configured.Done());
    const platform::profile::Profile profile = app_->Application().Profile();
    EXPECT_EQ(profile.GetString("Options", "DatabaseDir"), "/srv/vantrel/db");
    EXPECT_EQ(profile.GetString("Options", "BackupFile"), "/backups/vantrel/monday.bkp");
    EXPECT_TRUE(boxes.Texts().empty());
}

// A progress window that acts at a chosen position: a screenshot, or its own Cancel button.
class ActingProgress : public CProgressWindow {
public:
    ActingProgress(wxWindow* owner, int at, std::function<void(CProgressWindow&)> act)
        : CProgressWindow(owner), at_(at), act_(std::move(act)) {}
    void SetProgress(int position) override {
        CProgressWindow::SetProgress(position);
        if (!acted_ && position >= at_) {
            acted_ = true;
            act_(*this);
        }
    }

private:
    int at_;
    std::function<void(CProgressWindow&)> act_;
    bool acted_ = false;
};

// Moves the fake clock through the pauses the GUI thread takes.
class ClockPusher {
public:
    explicit ClockPusher(std::shared_ptr<rt::FakeClock> clock)
        : thread_([this, clock] {
              while (!stop_) {
                  if (clock->SleeperCount() > 0) clock->AdvanceMilliseconds(1);
                  else std::this_thread::yield();
              }
          }) {}
    ~ClockPusher() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(DatabaseWindowsTest, the_progress_window_shows_a_backup_under_way_and_its_cancel_ends_it) {
    StartProgram();
    for (const char* name : kBackupDatabaseFiles) {
        admin_test::PutBytes(ProgramDir() + "/" + name, admin_test::Bytes(2500, 'a'));
    }
    admin_test::ScriptedBoxes boxes;
    ClockPusher pusher(clock_);
    CBackupOptionsDlg options(app_->Application().Profile(), ProgramDir(), app_->MainWindow());
    ui::Dialog& d = options.dialog();
    int run = 0;
    std::string percent_shown;
    bool owner_disabled = false;
    options.make_progress = [&]() -> std::unique_ptr<BackupProgress> {
        ++run;
        if (run == 1) {
            return std::make_unique<ActingProgress>(d.Window(), 50, [&](CProgressWindow& p) {
                test_support::Settle();
                owner_disabled = !d.Window()->IsEnabled();
                percent_shown = p.dialog().GetText(IDC_PROGRESS_PERCENT);
                EXPECT_EQ(std::string(p.dialog().Window()->GetTitle().utf8_str()), "Operation in progress");
                EXPECT_EQ(p.dialog().ProgressPos(IDC_PROGRESS_BAR), 50);
                EXPECT_FALSE(test_support::SaveScreenshot(p.dialog().Window(), "vradmin_progress_window").empty());
            });
        }
        return std::make_unique<ActingProgress>(d.Window(), 30, [](CProgressWindow& p) {
            Click(p.dialog().ControlWindow(ui::IDCANCEL));
        });
    };
    WhenReady opened([&] { return d.Window() != nullptr && d.Window()->IsShown(); },
                     [&] { Click(d.ControlWindow(IDC_BACKUP_RUN)); });
    WhenReady backed_up([&] { return opened.Done() && run == 1 && d.Window()->IsEnabled() &&
                                     platform::fs::FileExists(ProgramDir() + "/vrbackup.bkp"); },
                        [&] {
                            boxes.Answer({ui::IDYES});
                            Click(d.ControlWindow(IDC_BACKUP_RUN));
                        });
    WhenReady cancelled([&] { return backed_up.Done() && run == 2 && d.Window()->IsEnabled(); },
                        [&] { Click(d.ControlWindow(1)); });
    options.DoModal();
    ASSERT_TRUE(cancelled.Done());
    EXPECT_TRUE(owner_disabled) << "the options dialog is disabled while the progress window is up";
    EXPECT_EQ(percent_shown, "50%");
    EXPECT_FALSE(platform::fs::FileExists(ProgramDir() + "/vrbackup.bkp")) << "the cancelled backup left no file";
    EXPECT_EQ(boxes.Texts().size(), 1u) << "the overwrite question only";
}

}  // namespace
}  // namespace admin
