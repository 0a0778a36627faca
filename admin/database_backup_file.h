#pragma once
// The backup file of the Backup Options dialog: the four files of a version-2 database
// (VTLDBASE.VR, .VRC, .VRS, .VRU) in that order, each as a record of its length (u32,
// little-endian) followed by its bytes; nothing else. A backup copies them into the file and a
// restore writes them back, with a progress window and its Cancel looked at after every 100
// bytes, counted over the whole run, and a pause that spreads a short run over about a second.
// Files are found whatever the letter case of their names.
//
// A restore never leaves the database mixed from two times: each record goes to a temporary file
// beside its database file, and only when all four were read whole, and no other process holds
// a database file open, are the four replaced. An error or Cancel leaves the database as it was.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile/profile.h"

namespace admin {

inline constexpr std::array<const char*, 4> kBackupDatabaseFiles = {"VTLDBASE.VR", "VTLDBASE.VRC", "VTLDBASE.VRS",
                                                                    "VTLDBASE.VRU"};
inline constexpr char kDefaultBackupFileName[] = "vrbackup.bkp";

// The progress of a backup or restore as its window shows it.
class BackupProgress {
public:
    virtual ~BackupProgress() = default;
    // Once the checks before the copying have passed: the window appears.
    virtual void Begin() = 0;
    // 0 to 100.
    virtual void SetProgress(int position) = 0;
    // Whether Cancel was pressed since the last call.
    virtual bool PollCancel() = 0;
    // The run has ended: the window goes.
    virtual void End() = 0;
};

enum class BackupOutcome {
    kDone,
    kDeclined,   // the overwrite question was answered No
    kFailed,     // a message said why
    kCancelled,
};

// Copies the four files of `database_dir` into `backup_file`. An existing backup file is only
// overwritten when the user says so (string 2007); a backup that does not end with the fourth
// file complete leaves no backup file.
BackupOutcome BackupDatabase(std::string_view database_dir, std::string_view backup_file, BackupProgress& progress);

// Writes the four records of `backup_file` back as the files of `database_dir`.
BackupOutcome RestoreDatabase(std::string_view database_dir, std::string_view backup_file, BackupProgress& progress);

// Where the backup is taken from and goes: `DatabaseDir` and `BackupFile` of [Options] of the
// program's per-user profile. The database directory defaults to the program directory (the data
// live there, not beside the program) and the backup file to "vrbackup.bkp" in the database
// directory.
struct BackupLocations {
    std::string database_dir;
    std::string backup_file;
};
BackupLocations ReadBackupLocations(const platform::profile::Profile& profile, std::string_view program_directory);
// A database directory entered with a final "/" or "\" is stored without it (and so returned in
// `locations`). The result of the write.
platform::profile::Error WriteBackupLocations(platform::profile::Profile& profile, BackupLocations* locations);

// The progress window's percentage: (position - lower) x 100 / (upper - lower) followed by "%";
// 100 shows as 100, any other value modulo 100.
std::string ProgressPercentText(int position, int lower, int upper);

}  // namespace admin
