#pragma once
// Operations on whole files and directories by name. Every name goes through ResolvePath.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/error.h"
#include "platform/fs/file_modes.h"

namespace platform::fs {

// Reads a whole file; kFileNotFound when it is missing. Share modes do not apply: settings
// files are read this way while others hold them open.
Error ReadWholeFile(std::string_view path, std::string* contents);

Error DeleteFile(std::string_view path);

// Renames `from` to `to`; when `to` exists it is replaced if `replace` is set, otherwise the move
// fails with kAlreadyExists.
Error MoveFile(std::string_view from, std::string_view to, bool replace);

// Copies the file `from` to `to` through share-mode opens (the source shared for reading, the
// target not shared while it is written); an existing target is emptied and overwritten when
// `replace` is set, otherwise the copy fails with kFileExists. The copy gets the source's
// permissions, so a backup is open to no one the original was closed to.
Error CopyFile(std::string_view from, std::string_view to, bool replace);
// Creates one directory with `mode` (less the umask); kAlreadyExists when it is there.
Error CreateDirectory(std::string_view path, unsigned mode = kOwnerOnlyFolderMode);

bool FileExists(std::string_view path);

// The current directory, and changing it (the programs change into the program directory).
std::string CurrentDirectory();
Error ChangeDirectory(std::string_view path);

// Bytes free for this user on the file system that holds `path`.
Error FreeDiskSpace(std::string_view path, std::uint64_t* free_bytes);

// The temporary directory: $TMPDIR, or /tmp.
std::string TempDirectory();

// Creates a new empty file in `dir` with a unique name of the form <prefix>XXXX.TMP: the first
// three characters of `prefix` and four upper-case hexadecimal digits. Its path goes to `path`.
// The file gets exactly `mode`, whatever the umask.
Error CreateTempFile(std::string_view dir, std::string_view prefix, std::string* path,
                     unsigned mode = kOwnerOnlyFileMode);

}  // namespace platform::fs
