#include "admin/windows/vra_app.h"

#include <wx/frame.h>

#include "admin/admin_strings.h"
#include "admin/categories_guard.h"
#include "admin/help_context.h"
#include "admin/rating_update_settings.h"
#include "admin/windows/about_dialog.h"
#include "admin/windows/rating_update_dialog.h"
#include "admin/windows/vra_document.h"
#include "controls/validate_edit.h"
#include "platform/fs/path.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/wx_application.h"
#include "platform/ui/wx/wx_listing_window.h"

namespace admin {

namespace ui = platform::ui;

CVraApp::CVraApp(MonitorService* service)
    : application_(LoadAdminString(kIdsProfileKey), "vradmin", LoadAdminString(kIdsProgramTitle)),
      own_service_(service == nullptr ? std::make_unique<ScmMonitorService>() : nullptr),
      service_(service != nullptr ? service : own_service_.get()),
      monitor_(setup_, *service_) {
    ui::SetProgramTitle(LoadAdminString(kIdsProgramTitle));
    application_.AddStartHook([this] { return StartLog(); });
    application_.AddStartHook([this] { return RegisterControls(); });
    application_.AddStartHook([this] { return ReadSetup(); });
    application_.AddExitHook([this] { ExitInstance(); });
    AddCommandHandlers();
}

CVraApp::~CVraApp() {
    ui::SetIdleHook({});
    RemoveProgramLog();
}

int CVraApp::Run(int argc, char** argv) {
    return ui::RunWxApplication(application_, argc, argv,
                                [this](const ui::CommandLine&) { return CreateMainWindow(); });
}

bool CVraApp::StartLog() {
    InstallProgramLog(log_);
    return true;
}

bool CVraApp::RegisterControls() {
    controls::RegisterValidateClasses(nullptr, 0);
    return true;
}

bool CVraApp::ReadSetup() {
    setup_ = ReadAdminSetup();
    return true;
}

void CVraApp::ExitInstance() {
    controls::ReleaseValidateClasses();
    ui::SetIdleHook({});
    autorate_.reset();
    frame_.reset();
}

wxWindow* CVraApp::CreateMainWindow() {
    frame_ = std::make_unique<CMainFrame>(&application_);
    if (frame_->Window() == nullptr) return nullptr;
    // A new empty document, as a start without a file to open makes.
    application_.OnCommand(ID_FILE_NEW, [this] {
        if (frame_ != nullptr) frame_->Frame().OpenDocument(IDR_MAINFRAME);
    });
    if (!application_.HandleCommand(ID_FILE_NEW) || frame_->Frame().ActiveView() == nullptr) {
        frame_.reset();
        return nullptr;
    }
    ui::SetIdleHook([this](int count) { return OnIdle(count); });
    frame_->Window()->Show();
    return frame_->Window();
}

wxWindow* CVraApp::MainWindow() const { return frame_ != nullptr ? frame_->Window() : nullptr; }

bool CVraApp::OnIdle(int) {
    if (autorate_ == nullptr) return false;
    switch (AutoRateIdleStep(*autorate_)) {
        case AutoRateIdle::kMoreWork: return true;
        case AutoRateIdle::kNoMoreWork: return false;
        case AutoRateIdle::kWindowGone: break;
    }
    // Its window has closed: the object goes, and the AutoRate command is enabled again.
    autorate_.reset();
    return false;
}

bool CVraApp::IsCommandEnabled(int id) {
    const CommandEntry* entry = FindCommand(id);
    if (entry == nullptr) return false;
    CommandConditions conditions;
    conditions.stand_alone = setup_.StandAlone();
    conditions.database_version = setup_.database_version;
    conditions.autorate_window = autorate_ != nullptr;
    conditions.seam_built = !entry->has_seam || CallSeam(entry->action, SeamCall::kProbe);
    if (RuleReadsServiceState(entry->rule) && !conditions.stand_alone) {
        conditions.service_state = monitor_.ServiceState();
    }
    return CommandEnabled(entry->rule, conditions);
}

void CVraApp::AddCommandHandlers() {
    for (const CommandEntry& entry : CommandTable()) {
        application_.OnCommand(entry.id, [this, &entry] { RunCommand(entry); });
        application_.OnUpdateCommand(entry.id,
                                     [this, &entry](ui::CommandState& state) { state.enabled = IsCommandEnabled(entry.id); });
    }
    // The help keys and the framework's help commands.
    application_.OnCommand(ID_HELP, [this] { OpenHelpOf(kMainWindowHelpContext, HELP_CONTEXT); });
    application_.OnCommand(ID_CONTEXT_HELP, [this] { OpenHelpOf(kMainWindowHelpContext, HELP_CONTEXT); });
    application_.OnCommand(ID_DEFAULT_HELP, [this] { OpenHelpOf(0, HELP_CONTENTS); });
}

void CVraApp::RunCommand(const CommandEntry& entry) {
    switch (entry.action) {
        case CommandAction::kStartService: {
            ui::MainFrame::WaitCursor wait;
            admin::StartMonitorService(*service_);
            break;
        }
        case CommandAction::kStopService: {
            ui::MainFrame::WaitCursor wait;
            admin::StopMonitorService(*service_);
            break;
        }
        case CommandAction::kViewLog: RunViewLog(); break;
        case CommandAction::kExit:
            if (wxFrame* window = frame_ != nullptr ? frame_->Window() : nullptr) window->Close();
            break;
        case CommandAction::kCategories: RunCategories(); break;
        case CommandAction::kRatingUpdate: RunRatingUpdate(); break;
        case CommandAction::kHelpTopics: OpenHelpOf(0, HELP_FINDER); break;
        case CommandAction::kAbout: CAdminAboutDlg(MainWindow()).DoModal(); break;
        default: CallSeam(entry.action, SeamCall::kRun); break;
    }
}

bool CVraApp::CallSeam(CommandAction action, SeamCall call) {
    switch (action) {
        case CommandAction::kDatabaseReset: return DatabaseResetCommand(*this, call);
        case CommandAction::kNetworkConfig: return NetworkConfigCommand(*this, call);
        case CommandAction::kEmailServer: return EmailServerCommand(*this, call);
        case CommandAction::kWebServer: return WebServerCommand(*this, call);
        case CommandAction::kPassword: return PasswordCommand(*this, call);
        case CommandAction::kImportGroup: return ImportGroupCommand(*this, call);
        case CommandAction::kOracleLogin: return OracleLoginCommand(*this, call);
        case CommandAction::kAutoRate:
            // Nothing happens while an AutoRate window exists (a posted command may come anyway).
            if (call == SeamCall::kRun && autorate_ != nullptr) return true;
            return AutoRateCommand(*this, call);
        case CommandAction::kOptions: return OptionsCommand(*this, call);
        case CommandAction::kBackupOptions: return BackupOptionsCommand(*this, call);
        case CommandAction::kCategories: return CategoryEditorCommand(*this, call);
        default: return false;
    }
}

void CVraApp::RunCategories() {
    if (!PassCategoriesGuard(setup_, *service_)) return;
    CallSeam(CommandAction::kCategories, SeamCall::kRun);
}

void CVraApp::RunRatingUpdate() {
    RatingUpdateSettings settings = ReadRatingUpdateSettings();
    CRatingUpdateDlg dialog(MainWindow());
    dialog.server = settings.server;
    dialog.enable = settings.enable_updates;
    dialog.next_update = settings.next_update;
    if (dialog.DoModal() != ui::IDOK) return;
    settings.server = dialog.server;
    settings.enable_updates = dialog.enable;
    settings.next_update = dialog.next_update;
    WriteRatingUpdateSettings(settings);
}

void CVraApp::RunViewLog() {
    // The log in a read-only listing window (no editor is started for it).
    ui::ShowListingOfFile(platform::fs::ResolvePath(kProgramLogFile));
}

void CVraApp::OpenHelpOf(uint32_t data, uint32_t command) { ui::OpenHelp(HelpRequestData(data, command)); }

}  // namespace admin
