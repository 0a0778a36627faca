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
    kIdsProgressCaption = 126,  // the progress window's caption
    kIdsMainTitle = 128,  // the main window's title
    kIdsSelectBackupDirectory = 133,
    kIdsSocketError = 134,
    kIdsCannotOpenService = 200,
    kIdsStartFailed = 206,
    kIdsStopFailed = 207,
    kIdsServiceStarted = 208,
    kIdsServiceStopped = 209,
    // The Database Backup and Reset dialog's destination and its merge service.
    kIdsMergeServiceRunning = 218,
    kIdsMergeServiceNotRunning = 219,
    kIdsSelectBackupDirectoryFirst = 220,
    kIdsStartMergeService = 221,
    kIdsServiceAccountAccess = 222,
    // The bounds of the waits for a pending service state and for the console's end.
    kIdsStartTimedOut = 240,
    kIdsStopTimedOut = 241,
    kIdsConsoleDidNotExit = 242,
    // A failure whose error number has no text of its own.
    kIdsErrorNumber = 243,
    // The About box's notice and acknowledgement.
    kIdsAboutNotice = 250,
    kIdsAboutAcknowledgement = 251,
    // The settings dialogs: Options, Network Configuration and IP Networks, and the failed
    // writes of Network Configuration, Web Server and Email.
    kIdsOptionsNotStored = 163,
    kIdsCannotOpenOptions = 164,
    kIdsOptionsStored = 165,
    kIdsInvalidAddress = 2009,
    kIdsInvalidMask = 2010,
    kIdsNetworkInList = 2011,
    kIdsTooManyNetworks = 2012,
    kIdsCannotDetect = 2013,
    kIdsCannotListInterfaces = 2014,
    kIdsSubnetsNotStored = 2015,
    kIdsSettingsNotStored = 2016,
    // A settings file of the database dialogs that could not be written.
    kIdsDatabaseSettingsNotSaved = 271,
    kIdsStopServiceFirst = 1018,
    kIdsExitConsoleFirst = 1019,
    kIdsConnectionRefused = 1055,
    kIdsUnknownMachine = 1056,
    // The backup file of the Backup Options dialog ("%1": a file's path).
    kIdsCannotCreateBackup = 2000,
    kIdsErrorReading = 2001,
    kIdsErrorWriting = 2002,
    kIdsCannotOpenFile = 2003,
    kIdsCannotOpenBackup = 2004,
    kIdsBackupCorrupted = 2005,
    kIdsErrorCreatingFile = 2006,
    kIdsOverwriteBackup = 2007,
    kIdsSocketErrorNumber = 1054,
    kIdsRequestErrorBase = 10000,
    kIdsUnknownError = 10035,
    kIdsProgramTitle = 57344,  // "Vantrel Admin": the caption of every message box
    kIdsIdleMessage = 57345,
    kIdsProfileKey = 57348,  // the maker's key of the per-user profile

    // The Category Editor and its Add/Modify Site dialog.
    kIdsLoadSitesFailed = 103,
    kIdsEditorInitFailed = 105,
    kIdsSiteFileBadFormat = 106,
    kIdsAddCategoryFailed = 107,
    kIdsTooManyCategories = 108,
    kIdsAddNewCategory = 109,
    kIdsAddSiteFailed = 110,
    kIdsRemoveSiteFailed = 113,
    kIdsSetCategoryFailed = 114,
    kIdsSiteFileInUse = 115,
    kIdsLoadCategoriesFailed = 116,
    kIdsSelectSite = 117,
    kIdsConfirmRemoveSite = 118,
    kIdsChangeCategoryFailed = 119,
    kIdsEnterSiteName = 122,
    kIdsSiteNameFormat = 123,
    kIdsSelectCategory = 124,
    kIdsOpenSiteFileFailed = 125,
    // A new category name that would read back as another name or as an alias.
    kIdsCategoryNameChars = 270,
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
