#include "engine/core/temp_directory.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/core/engine_log.h"
#include "platform/fs/machine_root.h"

namespace engine {
namespace {

constexpr mode_t kOwnerOnly = 0700;

}  // namespace

std::string EngineTempDirectory() { return platform::fs::TempDir(); }

bool MakeEngineTempDirectory() {
    const std::string dir = EngineTempDirectory();
    if (::mkdir(dir.c_str(), kOwnerOnly) == 0) {
        // The process umask may have taken bits away, never added any: set them as they must be.
        if (::chmod(dir.c_str(), kOwnerOnly) == 0) return true;
        LogSystemError(kSpineUnit, __LINE__, errno);
        return false;
    }
    if (errno != EEXIST) {
        LogSystemError(kSpineUnit, __LINE__, errno);
        return false;
    }
    // One left from an earlier run: it must be a directory itself, not a link to another.
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        LogSystemError(kSpineUnit, __LINE__, errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        LogSystemError(kSpineUnit, __LINE__, ENOTDIR);
        return false;
    }
    if ((info.st_mode & 07777) != kOwnerOnly && ::chmod(dir.c_str(), kOwnerOnly) != 0) {
        LogSystemError(kSpineUnit, __LINE__, errno);
        return false;
    }
    return true;
}

}  // namespace engine
