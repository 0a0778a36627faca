#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fs/path.h"
#include "platform/fs/share_mode_lock.h"

namespace platform::fs {
namespace {

bool Has(Access a, Access bit) { return (static_cast<unsigned>(a) & static_cast<unsigned>(bit)) != 0; }
bool Has(Share s, Share bit) { return (static_cast<unsigned>(s) & static_cast<unsigned>(bit)) != 0; }

// A missing file is kFileNotFound, a missing directory on the way kPathNotFound.
Error OpenError(int err, const std::string& path) {
    if (err == ENOENT) {
        struct stat st;
        const std::string dir = DirName(path);
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error::kPathNotFound;
        return Error::kFileNotFound;
    }
    return ErrorFromErrno(err);
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      access_(other.access_),
      position_(other.position_),
      path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        access_ = other.access_;
        position_ = other.position_;
        path_ = std::move(other.path_);
    }
    return *this;
}

Error File::Open(std::string_view path, Access access, Share share, Disposition disposition,
                 unsigned create_mode) {
    Close();
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return Error::kInvalidParameter;

    const bool empties =
        disposition == Disposition::kCreateAlways || disposition == Disposition::kTruncateExisting;
    // The descriptor is always readable: the share marks are read locks. Write-only opens are
    // refused reads by this class itself.
    int flags = O_CLOEXEC | ((Has(access, Access::kWrite) || empties) ? O_RDWR : O_RDONLY);
    switch (disposition) {
        case Disposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case Disposition::kCreateAlways:
        case Disposition::kOpenAlways: flags |= O_CREAT; break;
        case Disposition::kOpenExisting:
        case Disposition::kTruncateExisting: break;
    }
    int fd;
    do {
        fd = ::open(resolved.c_str(), flags, static_cast<mode_t>(create_mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenError(errno, resolved);

    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Error::kAccessDenied;
    }

    ShareRequest request;
    request.read = Has(access, Access::kRead);
    request.write = Has(access, Access::kWrite);
    request.share_read = Has(share, Share::kRead);
    request.share_write = Has(share, Share::kWrite);
    if (Error e = AcquireShareMode(fd, request); e != Error::kSuccess) {
        ::close(fd);
        return e;
    }
    if (empties && ::ftruncate(fd, 0) != 0) {
        const Error e = ErrorFromErrno(errno);
        ::close(fd);
        return e;
    }

    fd_ = fd;
    access_ = access;
    position_ = 0;
    path_ = std::move(resolved);
    return Error::kSuccess;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    position_ = 0;
}

Error File::ReadAt(std::uint64_t offset, void* buffer, std::size_t size, std::size_t* done) const {
    *done = 0;
    if (fd_ < 0) return Error::kInvalidHandle;
    if (!Has(access_, Access::kRead)) return Error::kAccessDenied;
    auto* out = static_cast<char*>(buffer);
    while (*done < size) {
        const ssize_t n = ::pread(fd_, out + *done, size - *done, static_cast<off_t>(offset + *done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) break;
        *done += static_cast<std::size_t>(n);
    }
    return Error::kSuccess;
}

Error File::WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::size_t* done) {
    *done = 0;
    if (fd_ < 0) return Error::kInvalidHandle;
    if (!Has(access_, Access::kWrite)) return Error::kAccessDenied;
    const auto* in = static_cast<const char*>(data);
    while (*done < size) {
        const ssize_t n = ::pwrite(fd_, in + *done, size - *done, static_cast<off_t>(offset + *done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) return Error::kWriteFault;
        *done += static_cast<std::size_t>(n);
    }
    return Error::kSuccess;
}

Error File::Read(void* buffer, std::size_t size, std::size_t* done) {
    const Error e = ReadAt(position_, buffer, size, done);
    position_ += *done;
    return e;
}

Error File::Write(const void* data, std::size_t size, std::size_t* done) {
    const Error e = WriteAt(position_, data, size, done);
    position_ += *done;
    return e;
}

Error File::Seek(std::int64_t distance, Origin origin, std::uint64_t* new_position) {
    if (fd_ < 0) return Error::kInvalidHandle;
    std::int64_t base = 0;
    switch (origin) {
        case Origin::kBegin: base = 0; break;
        case Origin::kCurrent: base = static_cast<std::int64_t>(position_); break;
        case Origin::kEnd: {
            std::uint64_t size = 0;
            if (Error e = Size(&size); e != Error::kSuccess) return e;
            base = static_cast<std::int64_t>(size);
            break;
        }
    }
    // A position before the start of the file is refused; one past its end is allowed.
    if ((distance < 0 && base < -distance)) return Error::kNegativeSeek;
    position_ = static_cast<std::uint64_t>(base + distance);
    if (new_position != nullptr) *new_position = position_;
    return Error::kSuccess;
}

Error File::Size(std::uint64_t* size) const {
    *size = 0;
    if (fd_ < 0) return Error::kInvalidHandle;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return ErrorFromErrno(errno);
    *size = static_cast<std::uint64_t>(st.st_size);
    return Error::kSuccess;
}

Error File::Truncate(std::uint64_t size) {
    if (fd_ < 0) return Error::kInvalidHandle;
    if (!Has(access_, Access::kWrite)) return Error::kAccessDenied;
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

Error File::Flush() {
    if (fd_ < 0) return Error::kInvalidHandle;
    if (::fsync(fd_) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

}  // namespace platform::fs
