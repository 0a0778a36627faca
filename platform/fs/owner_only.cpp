#include "platform/fs/owner_only.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/fs/file_modes.h"
#include "platform/fs/path.h"

namespace platform::fs {

Error RestrictToOwner(std::string_view path) {
    const std::string native = ResolvePath(path);
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return ErrorFromErrno(errno);
    // A folder in the file's place is no file to close.
    if (!S_ISREG(st.st_mode)) return Error::kAccessDenied;
    if (::chmod(native.c_str(), kOwnerOnlyFileMode) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

}  // namespace platform::fs
