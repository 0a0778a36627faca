#pragma once
// The administration program's commands as data: each command's id, its menu and menu text, the
// prompt shown in the status bar while its item is highlighted, what it does and when it is
// enabled. The rules are one pure function of the program's state, asked again at every update
// pass of the menus, so the Start and Stop items follow the service as it changes.
//
// Most commands open a dialog of their own part of the program. Each of those runs through a
// function of its own (admin/windows/command_seams.h); until that part is built in, its command
// stays disabled.

#include <cstdint>
#include <span>
#include <string_view>

namespace admin {

// The program's own commands and the framework's that it handles.
enum CommandId : int {
    ID_START_SERVICE = 32771,
    ID_STOP_SERVICE = 32772,
    ID_CATEGORIES = 32773,
    ID_BACKUP_OPTIONS = 32775,  // no menu item, accelerator or tool sends it
    ID_NETWORK_CONFIG = 32776,
    ID_EMAIL_SERVER = 32778,
    ID_VIEW_LOG = 32782,
    ID_DATABASE_RESET = 32784,
    ID_WEB_SERVER = 32785,
    ID_PASSWORD = 32786,
    ID_IMPORT_GROUP = 32787,
    ID_RATING_UPDATE = 32788,
    ID_ORACLE_LOGIN = 32789,
    ID_AUTORATE = 32790,
    ID_OPTIONS = 32791,
    ID_FILE_NEW = 57600,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,  // Shift+F1
    ID_HELP = 57670,          // F1
    ID_DEFAULT_HELP = 57671,
    ID_NEXT_PANE = 57680,  // F6
    ID_PREV_PANE = 57681,  // Shift+F6
};

enum class CommandMenu { kNone, kFile, kTools, kHelp };

// What a command does; the window library carries each out.
enum class CommandAction {
    kStartService,
    kStopService,
    kDatabaseReset,
    kViewLog,
    kExit,
    kCategories,
    kNetworkConfig,
    kEmailServer,
    kWebServer,
    kPassword,
    kImportGroup,
    kRatingUpdate,
    kOracleLogin,
    kAutoRate,
    kOptions,
    kHelpTopics,
    kAbout,
    kBackupOptions,
};

// When a command is enabled.
enum class CommandRule {
    kAlways,
    kServiceStopped,    // service mode and the service is stopped
    kServiceRunning,    // service mode and the service runs
    kServiceMode,       // not stand-alone
    kOracleDatabase,    // the database version word is exactly 5
    kNoAutoRateWindow,  // no AutoRate window exists
};

struct CommandEntry {
    int id = 0;
    CommandMenu menu = CommandMenu::kNone;
    bool separator_before = false;
    std::string_view text;    // the menu item's text
    std::string_view prompt;  // "status-bar prompt\ntool tip"; empty: none
    CommandAction action = CommandAction::kAbout;
    CommandRule rule = CommandRule::kAlways;
    // The command runs a dialog or action of another part of the program through its own
    // function, which tells whether that part is built in.
    bool has_seam = false;
};

// Every command, in menu order within each menu.
std::span<const CommandEntry> CommandTable();
// The entry of an id; null for an id the table does not hold.
const CommandEntry* FindCommand(int id);
std::string_view MenuTitle(CommandMenu menu);

// What the rules look at.
struct CommandConditions {
    bool stand_alone = false;
    // The monitor service's state (1 stopped, 2 start pending, 3 stop pending, 4 running; 0 when
    // it cannot be asked). Only the service rules read it.
    uint32_t service_state = 0;
    uint32_t database_version = 0;
    bool autorate_window = false;
    // The command's own dialog or action is built in (true for commands without one).
    bool seam_built = true;
};

bool CommandEnabled(CommandRule rule, const CommandConditions& conditions);
// Whether a rule reads the service state (asked from the service manager only for those).
bool RuleReadsServiceState(CommandRule rule);

}  // namespace admin
