#include "platform/fs/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/fs/file.h"
#include "platform/fs/path.h"

namespace platform::fs {

Error ReadWholeFile(std::string_view path, std::string* contents) {
    contents->clear();
    const std::string resolved = ResolvePath(path);
    int fd;
    do {
        fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ErrorFromErrno(errno);
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const Error e = ErrorFromErrno(errno);
            ::close(fd);
            contents->clear();
            return e;
        }
        if (n == 0) break;
        contents->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Error::kSuccess;
}

Error DeleteFile(std::string_view path) {
    const std::string resolved = ResolvePath(path);
    if (::unlink(resolved.c_str()) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

Error MoveFile(std::string_view from, std::string_view to, bool replace) {
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    const int rc = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
                               replace ? 0 : RENAME_NOREPLACE);
    if (rc != 0) return errno == EEXIST ? Error::kAlreadyExists : ErrorFromErrno(errno);
    return Error::kSuccess;
}

Error CopyFile(std::string_view from, std::string_view to, bool replace) {
    File source;
    Error error = source.Open(from, Access::kRead, Share::kRead, Disposition::kOpenExisting);
    if (!Succeeded(error)) return error;
    struct stat source_status {};
    if (::fstat(source.NativeHandle(), &source_status) != 0) return ErrorFromErrno(errno);
    const unsigned source_mode = source_status.st_mode & 07777;
    File target;
    error = target.Open(to, Access::kWrite, Share::kNone,
                        replace ? Disposition::kCreateAlways : Disposition::kCreateNew, source_mode);
    if (!Succeeded(error)) return error;
    // A target that existed, or a mode the umask cut, takes the source's own.
    if (::fchmod(target.NativeHandle(), source_mode) != 0) return ErrorFromErrno(errno);
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        size_t read = 0;
        error = source.Read(buffer.data(), buffer.size(), &read);
        if (!Succeeded(error)) return error;
        if (read == 0) return Error::kSuccess;
        size_t written = 0;
        error = target.Write(buffer.data(), read, &written);
        if (!Succeeded(error)) return error;
    }
}

Error CreateDirectory(std::string_view path, unsigned mode) {
    const std::string resolved = ResolvePath(path);
    if (::mkdir(resolved.c_str(), static_cast<mode_t>(mode)) != 0) {
        return errno == EEXIST ? Error::kAlreadyExists : ErrorFromErrno(errno);
    }
    return Error::kSuccess;
}

bool FileExists(std::string_view path) {
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

std::string CurrentDirectory() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

Error ChangeDirectory(std::string_view path) {
    const std::string resolved = ResolvePath(path);
    if (::chdir(resolved.c_str()) != 0) return ErrorFromErrno(errno);
    return Error::kSuccess;
}

Error FreeDiskSpace(std::string_view path, std::uint64_t* free_bytes) {
    *free_bytes = 0;
    struct statvfs st;
    if (::statvfs(ResolvePath(path).c_str(), &st) != 0) return ErrorFromErrno(errno);
    *free_bytes = static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
    return Error::kSuccess;
}

std::string TempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') return "/tmp";
    return dir;
}

Error CreateTempFile(std::string_view dir, std::string_view prefix, std::string* path,
                     unsigned mode) {
    path->clear();
    const std::string resolved_dir = ResolvePath(dir);
    const std::string short_prefix(prefix.substr(0, 3));
    // Start from a number that differs between processes and calls, then walk the 65535 names.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned start = static_cast<unsigned>(now) ^ (static_cast<unsigned>(::getpid()) << 4) ^
                           counter.fetch_add(1, std::memory_order_relaxed);
    for (unsigned i = 0; i < 0xFFFF; ++i) {
        const unsigned unique = ((start + i) % 0xFFFF) + 1;  // 1..0xFFFF, never 0
        char name[16];
        std::snprintf(name, sizeof name, "%04X.TMP", unique);
        const std::string candidate = JoinPath(resolved_dir, short_prefix + name);
        const int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                              kOwnerOnlyFileMode);
        if (fd >= 0) {
            const bool set = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
            const int error = errno;
            ::close(fd);
            if (!set) {
                ::unlink(candidate.c_str());
                return ErrorFromErrno(error);
            }
            *path = candidate;
            return Error::kSuccess;
        }
        if (errno != EEXIST) return ErrorFromErrno(errno);
    }
    return Error::kFileExists;
}

}  // namespace platform::fs
