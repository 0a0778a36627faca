#include "admin/admin_strings.h"

#include <mutex>

#include "platform/strings/string_table.h"

namespace admin {
namespace {

// Sorted by identifier.
constexpr platform::strings::StringEntry kStrings[] = {
    {kIdsProgressCaption, "Operation in progress"},
    {kIdsMainTitle, "Vantrel Administrator"},
    {kIdsSelectBackupDirectory, "Select backup directory"},
    {kIdsSocketError, "Socket error %d in file %s line %d"},
    {kIdsOptionsNotStored, "Failed to store one or more options."},
    {kIdsCannotOpenOptions, "Failed to open registry. Options unchanged."},
    {kIdsOptionsStored, "New options will take effect next time the Vantrel monitor is started."},
    {kIdsCannotOpenService, "Unable to open monitor service - %s"},
    {kIdsStartFailed, "Failed to start Monitor service - %s"},
    {kIdsStopFailed, "Failed to stop Monitor service - %s"},
    {kIdsServiceStarted, "Monitor service started."},
    {kIdsServiceStopped, "Monitor service stopped."},
    {kIdsMergeServiceRunning,
     "A database merge service is running on the selected directory. Do you want to backup database to that "
     "location and be merged by merge service?"},
    {kIdsMergeServiceNotRunning,
     "A database merge service is found but not running on the selected directory. Do you want to backup database "
     "to that location and be merged by merge service?"},
    {kIdsSelectBackupDirectoryFirst, "Please select a Backup directory."},
    {kIdsStartMergeService, "Please start database merge service now."},
    {kIdsServiceAccountAccess,
     "Make sure run Vantrel monitor service from a user account which has access to the directory or share."},
    {kIdsStartTimedOut, "The Monitor service did not finish starting within %s seconds."},
    {kIdsStopTimedOut, "The Monitor service did not finish stopping within %s seconds."},
    {kIdsConsoleDidNotExit, "Vantrel did not exit within %s seconds."},
    {kIdsErrorNumber, "Error %u."},
    {kIdsAboutNotice, "Vantrel Administrator, version %s.\nSettings and control of the Vantrel LAN usage monitor."},
    {kIdsAboutAcknowledgement,
     "The Vantrel web reports are served with GNU libmicrohttpd, used under the GNU Lesser "
     "General Public License, version 2.1 or later."},
    {kIdsDatabaseSettingsNotSaved, "The settings could not be saved in %s: %s"},
    {kIdsStopServiceFirst, "You must stop the Vantrel Monitor service before editing categories."},
    {kIdsExitConsoleFirst, "You must exit from Vantrel before editing categories."},
    {kIdsSocketErrorNumber, "Socket error %d."},
    {kIdsConnectionRefused, "Connection refused"},
    {kIdsUnknownMachine, "Unknown machine name."},
    {kIdsCannotCreateBackup, "Failed to create backup file %1"},
    {kIdsErrorReading, "Error reading file %1"},
    {kIdsErrorWriting, "Error writing to %1"},
    {kIdsCannotOpenFile, "Cannot open file %1"},
    {kIdsCannotOpenBackup, "Cannot open backup file %1"},
    {kIdsBackupCorrupted, "Backup file %1 is corrupted."},
    {kIdsErrorCreatingFile, "Error creating file %1"},
    {kIdsOverwriteBackup, "Backup file %1 already exists. Overwrite?"},
    {kIdsInvalidAddress, "Please enter a valid IP address."},
    {kIdsInvalidMask, "Please enter a valid subnet mask."},
    {kIdsNetworkInList, "This IP network is already in the list."},
    {kIdsTooManyNetworks, "You have reached maximum number of subnets.\nCannot add any more subnets."},
    {kIdsCannotDetect,
     "Vantrel could not auto detect IP configuration.\nPlease enter IP Address and Subnet Mask of your computer."},
    {kIdsCannotListInterfaces,
     "Failed to look up IP configuration.\nPlease see Control Panel -> Network -> IP Protocol properties."},
    {kIdsSubnetsNotStored, "Failed to store the network configuration in the registry. Nothing was changed."},
    {kIdsSettingsNotStored, "Failed to store the settings in %s; nothing was changed.\n%s"},
    {kIdsRequestErrorBase + 0, "No Error"},
    {kIdsRequestErrorBase + 1, "Request incorrectly formatted"},
    {kIdsRequestErrorBase + 2, "Server out of memory"},
    {kIdsRequestErrorBase + 3, "Function not supported"},
    {kIdsRequestErrorBase + 4, "Unknown error in server"},
    {kIdsRequestErrorBase + 5, "Function not implemented"},
    {kIdsRequestErrorBase + 6, "Vantrel Monitor is busy. Please try again later."},
    {kIdsRequestErrorBase + 7, "Password is already in use."},
    {kIdsRequestErrorBase + 11, "Lost connection to server"},
    {kIdsRequestErrorBase + 12, "Response incorrectly formatted"},
    {kIdsRequestErrorBase + 13, "Out of memory"},
    {kIdsRequestErrorBase + 14, "Response incorrectly formatted (contains extra data)"},
    {kIdsRequestErrorBase + 15, "Response incomplete"},
    {kIdsRequestErrorBase + 16, "Unable to connect to server"},
    {kIdsRequestErrorBase + 17, "Password is invalid"},
    {kIdsRequestErrorBase + 18, "Operation cancelled by user"},
    {kIdsRequestErrorBase + 19, "Permission to change Vantrel settings denied."},
    {kIdsRequestErrorBase + 20, "Another user is modifying Vantrel settings. Please try again later."},
    {kIdsRequestErrorBase + 21, "Internal Error - Client does not have write lock."},
    {kIdsUnknownError, "Unknown error"},
    {kIdsProgramTitle, "Vantrel Admin"},
    {kIdsIdleMessage, "Ready"},
    {kIdsProfileKey, "Orbisal"},

    // The Category Editor and its Add/Modify Site dialog.
    {kIdsLoadSitesFailed, "Error loading site list.\n%s"},
    {kIdsEditorInitFailed, "Error initializing editor.\n%s"},
    {kIdsSiteFileBadFormat, "Site file is not formatted correctly."},
    {kIdsAddCategoryFailed, "Error adding category.\n%s"},
    {kIdsTooManyCategories, "Too many categories. Vantrel is limited to 64 user defined categories."},
    {kIdsAddNewCategory, "Add new category %s?"},
    {kIdsAddSiteFailed, "Error adding Site.\n%s"},
    {kIdsRemoveSiteFailed, "Error removing site.\n%s"},
    {kIdsSetCategoryFailed, "Error setting category.\n%s"},
    {kIdsSiteFileInUse, "Error opening site file.\nYou must close Vantrel before running the Category Editor."},
    {kIdsLoadCategoriesFailed, "Error loading category list.\n%s"},
    {kIdsSelectSite, "Please select a site."},
    {kIdsConfirmRemoveSite, "Are you sure you want to remove site %s?"},
    {kIdsChangeCategoryFailed, "Error changing site category.\n%s"},
    {kIdsEnterSiteName, "Please enter a site name."},
    {kIdsSiteNameFormat, "Site name is incorrectly formatted."},
    {kIdsSelectCategory, "Please select a category. You may also enter a new category."},
    {kIdsOpenSiteFileFailed, "Error opening site file.\n%s"},
    {kIdsCategoryNameChars, "A category name may not hold a comma or a backquote (`), nor begin with #."},
    // User groups (not in identifier order, kept as one block).
    {kIdsImportNameInOtherGroup, "Importing group fail: Name is found in other group"},
    {kIdsImportUsersAndRanges, "Importing goup fail: can't specify users and IP range in the same group"},
    {kIdsPasswordMismatch, "New Password doesn't match Verify Password."},
    {kIdsPasswordSetError, "Error setting password: %s."},
    {kIdsAdminPasswordChanged,
     "Administator password successfully changed.\nWARNING: If you lose your password you will not be able to "
     "access Vantrel. To recover from a lost password you must remove Vantrel completely and reinstall the "
     "program."},
    {kIdsGroupPasswordChanged, "Password successfully changed."},
    {kIdsPasswordNoSelection, "Select the administrator, the global read-only access or a group in the list first."},
    {kIdsPasswordAdminEntry, "<< Admin (Read/Write) >>"},
    {kIdsPasswordGlobalEntry, "<< Global Read Only >>"},
    {kIdsImportWrongFormat, "wrong format!"},
    {kIdsImportCannotOpen, "Cannot open file %s"},
    {kIdsImportHadErrors, "There are some errors happen during importing. Please look at vtl.log for detail."},
    {kIdsImportComplete, "Importing group is complete."},
    {kIdsImportErrorLine, "%s: on line %u: %s"},
    {kIdsImportBadGroupName, "Importing group fail: the group name can't be stored"},
    {kIdsImportBadAddress, "Importing group fail: the IP address can't be read"},
    {kIdsImportDialogTitle, "Import Group"},
};

bool IsInsert(std::string_view text, size_t at) {
    return at + 1 < text.size() && text[at] == '%' &&
           (text[at + 1] == 's' || text[at + 1] == 'd' || text[at + 1] == 'u');
}

}  // namespace

void RegisterAdminStrings() {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kAdminStrings, kStrings); });
}

std::string LoadAdminString(uint32_t id) {
    RegisterAdminStrings();
    return std::string(platform::strings::LoadString(kAdminStrings, id).value_or(""));
}

std::string FillPrintfInserts(std::string_view text, std::initializer_list<std::string_view> inserts) {
    std::string out;
    auto next = inserts.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (next != inserts.end() && IsInsert(text, i)) {
            out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string AdminStringWith(uint32_t id, std::initializer_list<std::string_view> inserts) {
    return FillPrintfInserts(LoadAdminString(id), inserts);
}

}  // namespace admin
