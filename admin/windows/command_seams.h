#pragma once
// The commands whose dialogs and actions belong to other parts of the administration program.
// Each runs through one function declared here and defined in a file of its own
// (admin/windows/<name>_command.cpp), called from one place (CVraApp's command handler). Until a
// part is built in, its file holds an interim definition that answers "not built" and does
// nothing; the part's own file then takes its place. A command whose function answers "not built"
// is disabled in the menus.
//
// Every function is asked in two ways: kProbe only answers whether the command is built (the
// menus ask at every update pass, so it does nothing else); kRun carries the command out.

#include <memory>

namespace admin {

class CVraApp;

enum class SeamCall { kProbe, kRun };

// Tools > Network Config... (32776): the Network Configuration dialog.
bool NetworkConfigCommand(CVraApp& app, SeamCall call);
// Tools > Email Server... (32778): the Email Logon Configuration dialog.
bool EmailServerCommand(CVraApp& app, SeamCall call);
// Tools > Web Server... (32785): the Web Server Configuration dialog.
bool WebServerCommand(CVraApp& app, SeamCall call);
// Tools > Options... (32791): the Options dialog.
bool OptionsCommand(CVraApp& app, SeamCall call);
// File > Database Reset (32784): the Database Backup and Reset dialog.
bool DatabaseResetCommand(CVraApp& app, SeamCall call);
// Tools > Oracle Login... (32789): the Oracle Login dialog.
bool OracleLoginCommand(CVraApp& app, SeamCall call);
// Command 32775 (no menu item): the Backup Options dialog.
bool BackupOptionsCommand(CVraApp& app, SeamCall call);
// Tools > Password... (32786): the Group Access Password dialog.
bool PasswordCommand(CVraApp& app, SeamCall call);
// Tools > Import Group... (32787): the group import.
bool ImportGroupCommand(CVraApp& app, SeamCall call);
// Tools > Categories... (32773): the Category Editor, once the categories guard has passed.
bool CategoryEditorCommand(CVraApp& app, SeamCall call);

// AutoRate: Tools > AutoRate Sites... (32790) chooses the sites and starts the modeless AutoRate
// window, which it hands to the application (CVraApp::SetAutoRateWindow); the application keeps
// it, runs its idle step at each idle turn while it exists, and deletes it once its window is
// gone.
class CAutoRateDlg;
struct AutoRateWindowDelete {
    void operator()(CAutoRateDlg* window) const;
};
using AutoRateWindow = std::unique_ptr<CAutoRateDlg, AutoRateWindowDelete>;

bool AutoRateCommand(CVraApp& app, SeamCall call);

enum class AutoRateIdle {
    kMoreWork,    // call again at once
    kNoMoreWork,  // let the loop wait
    kWindowGone,  // the window has closed: delete the object
};
AutoRateIdle AutoRateIdleStep(CAutoRateDlg& window);

}  // namespace admin
