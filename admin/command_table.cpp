#include "admin/command_table.h"

#include "platform/scm/service_status.h"

namespace admin {
namespace {

using A = CommandAction;
using M = CommandMenu;
using R = CommandRule;

constexpr CommandEntry kCommands[] = {
    {ID_START_SERVICE, M::kFile, false, "&Start Service", "Start Vantrel Service\nStart Service", A::kStartService,
     R::kServiceStopped, false},
    {ID_STOP_SERVICE, M::kFile, false, "Sto&p Service", "Stop Vantrel Service\nStop Service", A::kStopService,
     R::kServiceRunning, false},
    {ID_DATABASE_RESET, M::kFile, false, "Database &Reset", "Database reset options\nDatabase Reset",
     A::kDatabaseReset, R::kServiceMode, true},
    {ID_VIEW_LOG, M::kFile, false, "View &Log File", "", A::kViewLog, R::kAlways, false},
    {ID_APP_EXIT, M::kFile, true, "E&xit", "Quit the application\nExit", A::kExit, R::kAlways, false},
    {ID_CATEGORIES, M::kTools, false, "&Categories...", "Edit Site Categories\nEdit Categories", A::kCategories,
     R::kAlways, true},
    {ID_NETWORK_CONFIG, M::kTools, false, "&Network Config...", "Edit Network Configuration\nNetwork Configuration",
     A::kNetworkConfig, R::kAlways, true},
    {ID_EMAIL_SERVER, M::kTools, false, "&Email Server...", "", A::kEmailServer, R::kAlways, true},
    {ID_WEB_SERVER, M::kTools, false, "&Web Server...", "", A::kWebServer, R::kAlways, true},
    {ID_PASSWORD, M::kTools, false, "&Password...", "", A::kPassword, R::kAlways, true},
    {ID_IMPORT_GROUP, M::kTools, false, "&Import Group...", "", A::kImportGroup, R::kAlways, true},
    {ID_RATING_UPDATE, M::kTools, false, "&Rating Update", "", A::kRatingUpdate, R::kAlways, false},
    {ID_ORACLE_LOGIN, M::kTools, false, "Oracle  &Login...", "", A::kOracleLogin, R::kOracleDatabase, true},
    {ID_AUTORATE, M::kTools, false, "&AutoRate Sites...", "", A::kAutoRate, R::kNoAutoRateWindow, true},
    {ID_OPTIONS, M::kTools, false, "&Options...", "", A::kOptions, R::kAlways, true},
    {ID_HELP_FINDER, M::kHelp, false, "&Help Topics", "List Help topics\nHelp Topics", A::kHelpTopics, R::kAlways,
     false},
    {ID_APP_ABOUT, M::kHelp, true, "&About...", "Display program information, version number and copyright\nAbout",
     A::kAbout, R::kAlways, false},
    {ID_BACKUP_OPTIONS, M::kNone, false, "", "Manage Vantrel Database\nManage Database", A::kBackupOptions,
     R::kAlways, true},
};

}  // namespace

std::span<const CommandEntry> CommandTable() { return kCommands; }

const CommandEntry* FindCommand(int id) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

std::string_view MenuTitle(CommandMenu menu) {
    switch (menu) {
        case CommandMenu::kFile: return "&File";
        case CommandMenu::kTools: return "&Tools";
        case CommandMenu::kHelp: return "&Help";
        case CommandMenu::kNone: break;
    }
    return {};
}

bool RuleReadsServiceState(CommandRule rule) {
    return rule == CommandRule::kServiceStopped || rule == CommandRule::kServiceRunning;
}

bool CommandEnabled(CommandRule rule, const CommandConditions& c) {
    if (!c.seam_built) return false;
    switch (rule) {
        case CommandRule::kAlways: return true;
        case CommandRule::kServiceStopped:
            return !c.stand_alone && c.service_state == platform::scm::kServiceStopped;
        case CommandRule::kServiceRunning:
            return !c.stand_alone && c.service_state == platform::scm::kServiceRunning;
        case CommandRule::kServiceMode: return !c.stand_alone;
        // The whole word: an Oracle database of another sub-version is not offered.
        case CommandRule::kOracleDatabase: return c.database_version == 5;
        case CommandRule::kNoAutoRateWindow: return !c.autorate_window;
    }
    return false;
}

}  // namespace admin
