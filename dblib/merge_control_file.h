#pragma once
// dbmerge.cfg: the control file of an outside merge service that combines the backups of several
// monitors, a private-profile file in a backup directory. This system reads it and stamps it:
//   [Main] Running                nonzero while the merge service runs
//   [<computer name>] Path        the folder, relative to the backup directory, that receives
//                                 that machine's backups (the computer name when missing)
//   [<computer name>] Merging     1 while the service merges that machine's backup folder
//   [Merge] <computer name>       the time of that machine's last backup,
//                                 "%02d:%02d:%02d %d/%d/%d" (hour, minute, second, month, day,
//                                 four-digit year; local time)

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace dblib {

inline constexpr char kMergeControlFileName[] = "dbmerge.cfg";

// <backup directory>/dbmerge.cfg.
std::string MergeControlPath(std::string_view backup_directory);

bool MergeServiceRunning(std::string_view backup_directory);
bool MachineBeingMerged(std::string_view backup_directory, std::string_view computer_name);

// The folder that receives `computer_name`'s backups: the backup directory joined with its Path.
// The file comes from another program, so a Path that would lead outside the backup directory
// (absolute, a drive, a ".." component) gives none.
std::optional<std::string> MachineBackupFolder(std::string_view backup_directory,
                                               std::string_view computer_name);

// The text of a backup time as the [Merge] key holds it.
std::string LastBackupText(const std::tm& local_time);
// Writes [Merge] <computer name> = LastBackupText(local_time); false when it cannot be written.
bool StampLastBackup(std::string_view backup_directory, std::string_view computer_name,
                     const std::tm& local_time);

}  // namespace dblib
