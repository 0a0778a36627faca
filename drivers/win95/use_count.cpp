#include "drivers/win95/use_count.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/fs/machine_root.h"

namespace transport {

namespace {

// Byte 0 of the file serialises the check and the raise; byte 1 carries the shares.
constexpr off_t kGuardByte = 0;
constexpr off_t kShareByte = 1;

struct UseCount {
    std::mutex lock;
    std::uint32_t share = 0;
    int share_fd = -1;
};

UseCount& State() {
    // Destroyed at the library's unload, after its teardown has ended the share.
    static UseCount state;
    return state;
}

int OpenCountFile() {
    const std::string run = platform::fs::RunDir();
    platform::fs::MakeRunDir();
    return ::open((run + "/" + kUseCountFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

bool LockByte(int fd, short type, off_t byte, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Whether a share lock is held through another open of the file (another process's, as this
// process's own share is counted in memory).
bool OtherShareHeld(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kShareByte;
    probe.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
    return probe.l_type != F_UNLCK;
}

void CloseShareLocked(UseCount& state) {
    if (state.share_fd >= 0) ::close(state.share_fd);
    state.share_fd = -1;
}

}  // namespace

bool RaiseUseCount() {
    UseCount& state = State();
    std::lock_guard hold(state.lock);
    const int guard = OpenCountFile();
    // Without the file only this process's share can be counted.
    const bool locked = guard >= 0 && LockByte(guard, F_WRLCK, kGuardByte, true);
    const bool was_free = state.share == 0 && !(locked && OtherShareHeld(guard));
    ++state.share;
    if (state.share == 1 && guard >= 0) {
        state.share_fd = OpenCountFile();
        if (state.share_fd >= 0 && !LockByte(state.share_fd, F_RDLCK, kShareByte, false)) CloseShareLocked(state);
    }
    if (guard >= 0) ::close(guard);  // and with it the guard lock
    return was_free;
}

void LowerUseCount() {
    UseCount& state = State();
    std::lock_guard hold(state.lock);
    if (state.share == 0) return;
    if (--state.share == 0) CloseShareLocked(state);
}

void EndUseCount() {
    UseCount& state = State();
    std::lock_guard hold(state.lock);
    state.share = 0;
    CloseShareLocked(state);
}

std::uint32_t ProcessShare() {
    UseCount& state = State();
    std::lock_guard hold(state.lock);
    return state.share;
}

}  // namespace transport
