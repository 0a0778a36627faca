#pragma once
// MergeDatabase adds one database (the source) to another (the destination): identity tables,
// access log and main statistics file. The same machine, user or site keeps one number in the
// destination (merge_index.h), the source's EndpointIDs are rewritten to those numbers, and the
// source's records go in time order between the destination's own, before own records of the
// same time.
//
// The merge's files:
//   - the merge mark: <source dir><source base>.INI, [Last Merge] <destination dir><destination
//     base>=<DBTime as "%d">; records older than it are not merged into that destination again;
//   - the destination version: <destination dir><destination base>.INI, [<destination base>]
//     Version=<version word>, 0 or missing when not given;
//   - the lock <destination dir><destination base>.LCK, opened unshared for the length of one
//     merge. The lock is the open, which the system drops when its holder's process ends, not the
//     file's existence: a file left by a merge that was killed is taken at once; a live holder is
//     waited for, 10 seconds between tries on the clock in force, without limit.
//
// One merge at a time per process (the maps and indexes are process-wide); merges into one
// destination from several processes take turns through the lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dblib/vtl_database.h"

namespace dblib {

// Results of MergeDatabase.
inline constexpr int kMergeDone = 0;
inline constexpr int kMergeSourceNotFound = 1;
inline constexpr int kMergeLockError = 2;
inline constexpr int kMergeFailed = 3;

// Called with the name of the table, log or main file (and position 0) when a step begins, and
// with no text once per source entry or record; returning false stops the merge at the next
// check. `range` is what the position runs up to.
using MergeProgress = bool (*)(const char* text, uint32_t position, uint32_t range, void* context);

// Makes the database object of a version word, as MakeDatabase does.
using DatabaseMaker =
    std::function<std::unique_ptr<VTLDatabase>(uint32_t version, bool read_only)>;

// Merges the database at `source` into the one at `destination` (each a directory, or a file
// path whose name up to its first dot is the base name). With `empty_source` the source is opened
// writable and, after a merge that succeeded, loses its remote sites, access log and main
// records. `number` is not used. `destination_version` is the destination's version word when its
// .INI gives none (0: the source's major). Returns 0 done (also when stopped by `progress`),
// 1 source not found, 2 lock error, 3 failed.
int MergeDatabase(std::string_view destination, std::string_view source, bool empty_source,
                  int number, uint32_t destination_version, MergeProgress progress,
                  void* context);
// The same with the database objects made by `maker`.
int MergeDatabase(std::string_view destination, std::string_view source, bool empty_source,
                  int number, uint32_t destination_version, MergeProgress progress,
                  void* context, const DatabaseMaker& maker);

struct DatabasePath {
    std::string directory;  // with its trailing separator
    std::string base_name;
};

// An existing directory gives itself (a separator appended) and "VTLDBASE"; any other path is
// made absolute and split into its directory and file name, the base name being the file name up
// to its first dot.
DatabasePath ResolveDatabasePath(std::string_view path);

// The merge mark of `source` for `destination` (0 when missing), and writing it.
uint32_t ReadMergeMark(const DatabasePath& source, const DatabasePath& destination);
bool WriteMergeMark(const DatabasePath& source, const DatabasePath& destination, uint32_t mark);

// The "Version" the destination's .INI gives, 0 when none.
uint32_t ReadDestinationVersion(const DatabasePath& destination);

// The mark after a merge whose last main record had time `last_time`: the next multiple of 900
// seconds above it (a time on a multiple moves to the next one), never below `old_mark`.
uint32_t NextMergeMark(uint32_t last_time, uint32_t old_mark);

}  // namespace dblib
