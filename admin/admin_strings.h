#pragma once
// The administration program's string table, loaded by identifier. Every text the program shows
// or logs lives in admin_strings.cpp, one row per identifier, so that the dialogs of each part
// of the program add their rows there.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace admin {

// The name the table is registered under.
inline constexpr char kAdminStrings[] = "VrAdmin";

enum AdminString : uint32_t {
    kIdsMainTitle = 128,  // the main window's title
    kIdsSocketError = 134,
    kIdsCannotOpenService = 200,
    kIdsStartFailed = 206,
    kIdsStopFailed = 207,
    kIdsServiceStarted = 208,
    kIdsServiceStopped = 209,
    // The bounds of the waits for a pending service state and for the console's end.
    kIdsStartTimedOut = 240,
    kIdsStopTimedOut = 241,
    kIdsConsoleDidNotExit = 242,
    // A failure whose error number has no text of its own.
    kIdsErrorNumber = 243,
    // The About box's notice and acknowledgement.
    kIdsAboutNotice = 250,
    kIdsAboutAcknowledgement = 251,
    kIdsStopServiceFirst = 1018,
    kIdsExitConsoleFirst = 1019,
    kIdsConnectionRefused = 1055,
    kIdsUnknownMachine = 1056,
    kIdsSocketErrorNumber = 1054,
    kIdsRequestErrorBase = 10000,
    kIdsUnknownError = 10035,
    kIdsProgramTitle = 57344,  // "Vantrel Admin": the caption of every message box
    kIdsIdleMessage = 57345,
    kIdsProfileKey = 57348,  // the maker's key of the per-user profile

    // User groups: the Group Access Password dialog and the group import.
    kIdsImportNameInOtherGroup = 215,
    kIdsImportUsersAndRanges = 217,
    kIdsPasswordMismatch = 1300,
    kIdsPasswordSetError = 1301,
    kIdsAdminPasswordChanged = 1302,
    kIdsGroupPasswordChanged = 1303,
    kIdsPasswordNoSelection = 1304,
    kIdsPasswordAdminEntry = 1305,
    kIdsPasswordGlobalEntry = 1306,
    kIdsImportWrongFormat = 1310,
    kIdsImportCannotOpen = 1311,
    kIdsImportHadErrors = 1312,
    kIdsImportComplete = 1313,
    kIdsImportErrorLine = 1314,
    kIdsImportBadGroupName = 1315,
    kIdsImportBadAddress = 1316,
    kIdsImportDialogTitle = 1317,
};

// Registers the table (later calls do nothing).
void RegisterAdminStrings();

// The text of `id`; empty when the table has none.
std::string LoadAdminString(uint32_t id);

// The text of `id` with its "%s", "%d" and "%u" replaced, in order, by the inserts (taken as they
// are, never as formats); a "%" sequence without an insert left for it stays as it stands.
std::string AdminStringWith(uint32_t id, std::initializer_list<std::string_view> inserts);

// The same filling for a template of the caller's.
std::string FillPrintfInserts(std::string_view text, std::initializer_list<std::string_view> inserts);

}  // namespace admin
