#pragma once
// Whole-file replacement and the read-modify-write that settings files (private profiles, the
// registry) share between the administration program, the diagnostics program, the engine and
// the driver host, in several processes and threads, without losing an update.

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/error.h"

namespace platform::fs {

// Replaces the file at `path` by `contents`: written to a new file beside it, synced, then renamed
// over it, and the folder synced, so a reader sees the old file or the new one, never a mix, and
// after a power loss the file holds the old contents or the new, never neither. An existing
// file's permissions are kept; a new file is its owner's alone. A failed sync of the folder is reported though the new file is in
// place: the caller must not take the write as durable.
Error AtomicReplace(std::string_view path, std::string_view contents);

// Gets the current contents of the file ("" with `exists` false when it is missing) and changes
// them in place. A result other than kSuccess leaves the file as it is and is passed on.
using FileUpdate = std::function<Error(std::string& contents, bool exists)>;

// Runs `update` on the file while holding its lock, then replaces the file atomically when the
// contents changed (a missing file is created only when the new contents are not empty).
//
// The lock is an in-process mutex per file, for the threads of this process, and an exclusive
// flock of the lock file ".<name>.lock" beside the file, for other processes. The lock file is
// never removed: removing it would let two writers lock two different files. Readers take no
// lock: the atomic replacement gives them a whole file.
Error UpdateFileLocked(std::string_view path, const FileUpdate& update);

}  // namespace platform::fs
