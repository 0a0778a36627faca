#pragma once
// Closing an existing file to every account but its owner, for a file that is about to hold a
// secret another program must read back (a settings file with a reversible password text).

#include <string_view>

#include "platform/fs/error.h"

namespace platform::fs {

// Sets the file's permission bits to kOwnerOnlyFileMode (read and write for its owner only).
// kFileNotFound when it is missing, kAccessDenied when it is no regular file.
Error RestrictToOwner(std::string_view path);

}  // namespace platform::fs
