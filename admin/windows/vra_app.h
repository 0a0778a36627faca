#pragma once
// The administration program's application object. Its start, in order: the program's log, the
// validating edit classes, the per-user profile under the maker's key "Orbisal" (the application's
// own), the Setup key (program directory made current, components, settings path) and the
// database version, then the main window with one new empty document. Every command of the menus
// is handled here, by the command table's action, and enabled by the table's rule at every update
// pass of the menus; the commands of the other parts of the program run through their functions
// in command_seams.h. While an AutoRate window exists, its idle step runs at each idle turn.
//
// Nothing needs to start the database engine or the sockets here, so the program has no start
// failure of its own besides a main window that cannot be made.

#include <memory>

#include "admin/admin_setup.h"
#include "admin/command_table.h"
#include "admin/monitor_control.h"
#include "admin/program_log.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/main_frame.h"
#include "platform/ui/wx/application.h"

class wxWindow;

namespace admin {

class CVraApp {
public:
    // `service` stands for the service manager's "Vtldbase" (tests pass a fake); null: the real one.
    explicit CVraApp(MonitorService* service = nullptr);
    ~CVraApp();
    CVraApp(const CVraApp&) = delete;
    CVraApp& operator=(const CVraApp&) = delete;

    // The program's run, for main: the start, the loop until the main window goes, the exit.
    int Run(int argc, char** argv);

    // The framework's application: its start hooks are the start above up to the main window,
    // its exit hooks the exit work.
    platform::ui::Application& Application() { return application_; }
    // Makes the main window with its new empty document and shows it; null when it cannot be made.
    wxWindow* CreateMainWindow();
    // The idle work while an AutoRate window exists; true while more idle time is wanted.
    bool OnIdle(int count);

    const AdminSetup& Setup() const { return setup_; }
    MonitorService& Service() { return *service_; }
    MonitorControl& Monitor() { return monitor_; }
    ProgramLog& Log() { return log_; }
    CMainFrame* MainFrame() { return frame_.get(); }
    // The main window, the owner of the program's dialogs; null before it is made.
    wxWindow* MainWindow() const;

    // AutoRate's window, kept until its window has gone.
    void SetAutoRateWindow(AutoRateWindow window) { autorate_ = std::move(window); }
    bool HasAutoRateWindow() const { return autorate_ != nullptr; }

    // Whether a command is enabled now, as its menu item shows it.
    bool IsCommandEnabled(int id);

private:
    bool StartLog();
    bool RegisterControls();
    bool ReadSetup();
    void ExitInstance();

    void AddCommandHandlers();
    void RunCommand(const CommandEntry& entry);
    // The one place that calls each command's function of command_seams.h.
    bool CallSeam(CommandAction action, SeamCall call);
    void RunCategories();
    void RunRatingUpdate();
    void RunViewLog();
    void OpenHelpOf(uint32_t data, uint32_t command);

    platform::ui::Application application_;
    ProgramLog log_;
    AdminSetup setup_;
    std::unique_ptr<ScmMonitorService> own_service_;
    MonitorService* service_;
    MonitorControl monitor_;
    std::unique_ptr<CMainFrame> frame_;
    AutoRateWindow autorate_;
};

}  // namespace admin
