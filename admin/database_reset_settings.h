#pragma once
// The engine's database reset schedule and the restart program's backup before a reset, in
// [Database] of the settings file: `ResetInterval` (0 never, 1 daily, 2 weekly, 3 monthly,
// 4 bimonthly, 5 quarterly, 7 and above a mask of weekdays), `LastReset` (the start of the running
// interval), `BackupBeforeReset` (0 none, 1 dated copies, 2 a merge into the backup directory's
// database) and `BackupDirectory`. The engine reads the first two, the restart program the last
// two (through the same readers as here, so the two programs cannot drift).
//
// And the probe of a backup directory for an outside merge service's control file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/error.h"

namespace admin {

// The weekday bits of `ResetInterval`.
inline constexpr uint32_t kResetSaturday = 0x10000;
inline constexpr uint32_t kResetSunday = 0x20000;
inline constexpr uint32_t kResetMonday = 0x40000;
inline constexpr uint32_t kResetTuesday = 0x80000;
inline constexpr uint32_t kResetWednesday = 0x100000;
inline constexpr uint32_t kResetThursday = 0x200000;
inline constexpr uint32_t kResetFriday = 0x400000;
// The smallest interval that is a weekday mask.
inline constexpr uint32_t kFirstWeekdayMask = 7;

struct DatabaseResetSettings {
    uint32_t reset_interval = 0;
    int32_t backup_before_reset = 1;
    std::string backup_directory;
};

// `ResetInterval` (0 when missing), `BackupBeforeReset` (1) and `BackupDirectory` (the program
// directory followed by "\Backup") of `settings_file`.
DatabaseResetSettings ReadDatabaseResetSettings(std::string_view settings_file, std::string_view program_directory);

// What OK of the Database Backup and Reset dialog stores, in one write of the file:
// `ResetInterval` only when it differs from `before`, and then `LastReset` = `now` when the new
// interval is not 0 and `LastReset` reads 0; `BackupBeforeReset` and `BackupDirectory` always.
// Numbers are written as unsigned decimal texts. The result of the write.
platform::fs::Error WriteDatabaseResetSettings(const DatabaseResetSettings& before, const DatabaseResetSettings& after,
                                               int64_t now, std::string_view settings_file);

// What a backup directory holds of an outside merge service.
enum MergeProbe : int {
    kNoMergeService = 0,          // no directory given, or no control file in it
    kMergeServiceStopped = 1,     // a control file whose service is not running
    kMergeServiceRunning = 2,     // a control file whose service runs ([Main] Running nonzero)
};

// "dbmerge.cfg" in `directory`, found whatever the letter case of its name. A joined path longer
// than 255 characters has no room for the name and counts as no control file.
int DbMergeProbe(std::string_view directory);

// After a write of the database dialogs' settings: a failure shows the message naming the file
// and the reason (the dialog then stays open). True when the write succeeded.
bool ReportDatabaseSettingsWrite(platform::fs::Error result, std::string_view settings_file);

}  // namespace admin
