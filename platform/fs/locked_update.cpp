#include "platform/fs/locked_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "platform/fs/file_modes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"

namespace platform::fs {
namespace {

// One mutex per lock file, kept for the life of the process (there are few settings files).
std::mutex& MutexFor(const std::string& lock_path) {
    static std::mutex* table_mutex = new std::mutex;
    static auto* table = new std::map<std::string, std::unique_ptr<std::mutex>>;
    std::lock_guard<std::mutex> guard(*table_mutex);
    std::unique_ptr<std::mutex>& slot = (*table)[lock_path];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

class LockFile {
public:
    explicit LockFile(const std::string& path) {
        do {
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnlyFileMode);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            error_ = ErrorFromErrno(errno);
            if (error_ == Error::kFileNotFound) error_ = Error::kPathNotFound;
            return;
        }
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) error_ = ErrorFromErrno(errno);
    }
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the flock
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    Error error() const { return error_; }

private:
    int fd_ = -1;
    Error error_ = Error::kSuccess;
};

Error WriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return Error::kSuccess;
}

Error SyncDescriptor(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? Error::kSuccess : ErrorFromErrno(errno);
}

// Makes a rename in the folder durable.
Error SyncDirectory(const std::string& dir) {
    int fd;
    do {
        fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrorFromErrno(errno);
    const Error e = SyncDescriptor(fd);
    ::close(fd);
    return e;
}

}  // namespace

Error AtomicReplace(std::string_view path, std::string_view contents) {
    const std::string target = ResolvePath(path);
    const std::string dir = DirName(target);
    const std::string base(BaseName(target));

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.new", static_cast<int>(::getpid()),
                      counter.fetch_add(1, std::memory_order_relaxed));
        temp = JoinPath(dir, "." + base + suffix);
        fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kOwnerOnlyFileMode);
        if (fd < 0 && errno != EEXIST) return ErrorFromErrno(errno);
    }
    if (fd < 0) return Error::kFileExists;

    Error e = WriteAll(fd, contents);
    struct stat st;
    if (e == Error::kSuccess && ::stat(target.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    // The new contents reach the disk before the rename, and the rename before the call returns:
    // without the first sync a power loss may leave the new name on an empty file (a settings
    // file whose rules or groups are gone), without the second the old file may come back after
    // the caller was told the new one was written. These writes are rare; the syncs cost little.
    if (e == Error::kSuccess) e = SyncDescriptor(fd);
    if (::close(fd) != 0 && e == Error::kSuccess) e = ErrorFromErrno(errno);
    if (e == Error::kSuccess && ::rename(temp.c_str(), target.c_str()) != 0) e = ErrorFromErrno(errno);
    if (e != Error::kSuccess) {
        ::unlink(temp.c_str());
        return e;
    }
    return SyncDirectory(dir);
}

Error UpdateFileLocked(std::string_view path, const FileUpdate& update) {
    const std::string target = ResolvePath(path);
    const std::string lock_path = JoinPath(DirName(target), "." + std::string(BaseName(target)) + ".lock");

    std::lock_guard<std::mutex> in_process(MutexFor(lock_path));
    LockFile across_processes(lock_path);
    if (across_processes.error() != Error::kSuccess) return across_processes.error();

    std::string contents;
    Error e = ReadWholeFile(target, &contents);
    const bool exists = e == Error::kSuccess;
    if (!exists && e != Error::kFileNotFound) return e;

    const std::string before = contents;
    e = update(contents, exists);
    if (e != Error::kSuccess) return e;
    if (contents == before && (exists || contents.empty())) return Error::kSuccess;
    return AtomicReplace(target, contents);
}

}  // namespace platform::fs
