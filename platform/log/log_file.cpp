#include "platform/log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/fs/file_modes.h"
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

// Opens the log at `path`. A link standing at the log's path is never followed: whoever could put
// it there would have the monitor's own account append to, or empty, a file of their choice. The
// refusal goes to standard error once per path and process, and the program goes on without the
// log while the link stands.
int OpenLog(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, fs::kOwnerOnlyFileMode);
    if (fd < 0 && errno == ELOOP) {
        static std::mutex* lock = new std::mutex;  // never destroyed: threads may log during exit
        static auto* reported = new std::set<std::string>;
        std::lock_guard<std::mutex> guard(*lock);
        if (reported->insert(path).second) {
            const std::string text = "a link stands at the log file " + path +
                                     ": it is not followed, and the log is not written\n";
            WriteAll(STDERR_FILENO, text);
        }
    }
    return fd;
}

}  // namespace

LogFile::LogFile(std::string_view path, LineForm form) : path_(path), form_(form) {}

bool LogFile::WriteLine(std::string_view text) {
    const std::string line = FormatLogLine(form_, text);
    std::lock_guard<std::mutex> guard(mutex_);
    // One write of the whole line: with O_APPEND, lines of other writers never interleave.
    const int fd = OpenLog(fs::ResolvePath(path_), O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, line);
    close(fd);
    return written;
}

bool LogFile::Empty() {
    std::lock_guard<std::mutex> guard(mutex_);
    const int fd = OpenLog(fs::ResolvePath(path_), O_WRONLY | O_TRUNC | O_CREAT);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace platform::log
