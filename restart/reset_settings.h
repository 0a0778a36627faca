#pragma once
// What a reset reads before it starts: the database version word of the Setup key, and the
// backup settings of the [Database] section of vtldata.ini.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/registry.h"

namespace restart {

inline constexpr char kDatabaseVersionValue[] = "Database Version";

// The version a reset assumes when the Setup key has no "Database Version" (or holds it as
// another type than a 32-bit number): a legacy database of the oldest sub-version.
inline constexpr uint32_t kMissingDatabaseVersion = 2;

uint32_t ReadResetDatabaseVersion(const platform::registry::Key& setup);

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
