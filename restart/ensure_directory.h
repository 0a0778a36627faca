#pragma once
// Making sure a directory exists before backups are written into it.

#include <string_view>

namespace restart {

// True when `path` (the system's form: backslashes are separators, letter case does not
// matter) is a directory; otherwise creates it after its missing parents, every missing level
// below the file system's root, and tells whether that worked. A path that names a file, or
// that cannot be created, gives false.
bool EnsureDirectory(std::string_view path);

// Whether `path` is a directory now.
bool IsDirectory(std::string_view path);

}  // namespace restart
