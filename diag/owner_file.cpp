#include "diag/owner_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/path.h"

namespace diag {

int CreateOwnerOnlyFile(std::string_view name, int* error) {
    const std::string wanted = platform::fs::ToNativePath(name);
    // Another spelling of the name is the same file for the programs that read it.
    const std::string existing = platform::fs::ResolvePath(name);
    // Whatever is put at the name between the removal and the creation is removed again; a
    // creation that keeps losing that race gives up rather than open what another put there.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::unlink(existing.c_str()) != 0 && errno != ENOENT) break;
        if (existing != wanted && ::unlink(wanted.c_str()) != 0 && errno != ENOENT) break;
        const int fd = ::open(wanted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The umask may take bits away, never add them: the mode is set whole.
            ::fchmod(fd, 0600);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    if (error != nullptr) *error = errno;
    return -1;
}

}  // namespace diag
