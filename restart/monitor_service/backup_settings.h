#pragma once
// The backup settings of the [Database] section of vtldata.ini: whether the database is backed up
// before a reset, and where. The restart program reads them at each reset; the administration
// program shows and changes them.

#include <cstdint>
#include <string>
#include <string_view>

namespace restart {

// [Database] BackupBeforeReset values.
enum BackupMode : int32_t {
    kNoBackup = 0,
    kCopyBackup = 1,
    kMergeBackup = 2,
};

// [Database] BackupBeforeReset of `settings_file`, 1 when missing.
int32_t ReadBackupMode(std::string_view settings_file);

// [Database] BackupDirectory of `settings_file` (at most 259 characters), the program directory
// followed by "\Backup" when missing.
std::string ReadBackupDirectory(std::string_view settings_file, std::string_view program_directory);

}  // namespace restart
