#pragma once
// The backup a reset makes first: copies of the database's files into the backup directory,
// named by the day ("<yymmdd>.<extension>"), or named VTLDBASE.<extension> in this machine's
// folder when an outside merge service collects the backups there (dbmerge.cfg in the backup
// directory).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace restart {

inline constexpr char kDatabaseBaseName[] = "VTLDBASE";

// How long a reset waits for the merge service to finish with this machine's folder.
inline constexpr uint32_t kMergeWaitMs = 5000;
inline constexpr int kMergeWaits = 30;

// "%y%m%d" of the local time.
std::string DatedStem(const std::tm& local_time);

// The extensions of the files a database of `major` keeps: the main file first.
std::vector<std::string> BackupExtensions(uint32_t major);

// Copies `source` over `target` (VTLDBASE.MDB through the database layer's consistent copy),
// logging "Copying", then "Copied to" or "Error %d copying to". True when the copy was made or
// when there was no such source: only the copy of a file that exists can fail the backup.
bool CopyBackupFile(const std::string& source, const std::string& target);

// Copies every file of the database of `major` from the program directory to
// `target_directory` (ending with a separator) as <stem>.<extension>; true when every file that
// exists was copied.
bool CopyDatabaseFiles(std::string_view program_directory, uint32_t major,
                       std::string_view target_directory, std::string_view stem);

enum class MergeServiceState {
    kReady,    // the copies go to *target_directory, and [Merge] is stamped afterwards
    kBusy,     // the service kept merging this machine's folder: nothing may be changed
    kRefused,  // dbmerge.cfg names a folder outside the backup directory
};

// With dbmerge.cfg in `backup_directory` (ending with a separator): makes this machine's
// folder (every missing level of its Path) and, once it exists, names it (with a separator) in
// *target_directory; then waits while the service merges this machine's folder, kMergeWaits
// times kMergeWaitMs at most.
MergeServiceState PrepareMergeService(std::string_view backup_directory,
                                      std::string_view computer_name,
                                      std::string* target_directory);

}  // namespace restart
