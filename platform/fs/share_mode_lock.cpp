#include "platform/fs/share_mode_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace platform::fs {
namespace {

// Marker bytes at the very end of the offset range, where no record of the system ever lies
// and where the byte-range locks of the database files (near 1 GiB) never reach.
constexpr off_t kMarkerBase = std::numeric_limits<off_t>::max() - 16;
constexpr off_t kReadAccess = kMarkerBase + 0;
constexpr off_t kWriteAccess = kMarkerBase + 1;
constexpr off_t kReadDenied = kMarkerBase + 2;
constexpr off_t kWriteDenied = kMarkerBase + 3;

struct flock MarkerLock(short type, off_t offset) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    lock.l_pid = 0;  // required by open-file-description locks
    return lock;
}

// Whether another open holds the marker (any lock there conflicts with an exclusive probe).
Error MarkerHeld(int fd, off_t offset, bool* held) {
    struct flock probe = MarkerLock(F_WRLCK, offset);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return ErrorFromErrno(errno);
    *held = probe.l_type != F_UNLCK;
    return Error::kSuccess;
}

Error SetMarker(int fd, off_t offset) {
    struct flock lock = MarkerLock(F_RDLCK, offset);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

class FlockGuard {
public:
    explicit FlockGuard(int fd) : fd_(fd) {
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        error_ = rc == 0 ? Error::kSuccess : ErrorFromErrno(errno);
    }
    ~FlockGuard() {
        if (error_ == Error::kSuccess) ::flock(fd_, LOCK_UN);
    }
    FlockGuard(const FlockGuard&) = delete;
    FlockGuard& operator=(const FlockGuard&) = delete;
    Error error() const { return error_; }

private:
    int fd_;
    Error error_;
};

}  // namespace

Error AcquireShareMode(int fd, const ShareRequest& request) {
    FlockGuard guard(fd);
    if (guard.error() != Error::kSuccess) return guard.error();

    struct Check {
        bool applies;
        off_t marker;
    };
    const Check checks[] = {
        {request.read, kReadDenied},
        {request.write, kWriteDenied},
        {!request.share_read, kReadAccess},
        {!request.share_write, kWriteAccess},
    };
    for (const Check& c : checks) {
        if (!c.applies) continue;
        bool held = false;
        if (Error e = MarkerHeld(fd, c.marker, &held); e != Error::kSuccess) return e;
        if (held) return Error::kSharingViolation;
    }

    const Check marks[] = {
        {request.read, kReadAccess},
        {request.write, kWriteAccess},
        {!request.share_read, kReadDenied},
        {!request.share_write, kWriteDenied},
    };
    for (const Check& m : marks) {
        if (!m.applies) continue;
        if (Error e = SetMarker(fd, m.marker); e != Error::kSuccess) return e;
    }
    return Error::kSuccess;
}

}  // namespace platform::fs
