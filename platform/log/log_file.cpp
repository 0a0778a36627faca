#include "platform/log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/path.h"

namespace platform::log {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

LogFile::LogFile(std::string_view path, LineForm form) : path_(path), form_(form) {}

bool LogFile::WriteLine(std::string_view text) {
    const std::string line = FormatLogLine(form_, text);
    std::lock_guard<std::mutex> guard(mutex_);
    // One write of the whole line: with O_APPEND, lines of other writers never interleave.
    const int fd = open(fs::ResolvePath(path_).c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, line);
    close(fd);
    return written;
}

bool LogFile::Empty() {
    std::lock_guard<std::mutex> guard(mutex_);
    const int fd = open(fs::ResolvePath(path_).c_str(),
                        O_WRONLY | O_TRUNC | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace platform::log
