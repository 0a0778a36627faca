#include "webext/page_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/machine_root.h"
#include "platform/fs/share_mode_lock.h"
#include "webext/html_output.h"

namespace webext {
namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

PageFileSend SendPageFile(platform::isapi::EXTENSION_CONTROL_BLOCK* block, const std::string& path,
                          bool delete_after) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return PageFileSend::kRefused;
    const std::string name = path.substr(slash + 1);
    const std::string temp = RealPath(platform::fs::WebPageDir());
    // The folder the path names, with every link in it resolved, must be the directory itself.
    if (name.empty() || name == "." || name == ".." || temp.empty() ||
        RealPath(slash == 0 ? "/" : path.substr(0, slash)) != temp) {
        return PageFileSend::kRefused;
    }
    const Descriptor dir(open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return PageFileSend::kRefused;
    const Descriptor file(openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return errno == ELOOP ? PageFileSend::kRefused : PageFileSend::kNotOpened;
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return PageFileSend::kRefused;
    // No other open may write or delete it while it is sent.
    if (platform::fs::AcquireShareMode(file.get(), {true, false, false, false}) !=
        platform::fs::Error::kSuccess) {
        return PageFileSend::kNotOpened;
    }
    char piece[kPageFilePiece];
    for (;;) {
        const ssize_t got = read(file.get(), piece, sizeof piece);
        if (got <= 0) break;
        WriteClientText(block, std::string_view(piece, static_cast<std::size_t>(got)));
        if (static_cast<std::size_t>(got) < sizeof piece) break;
    }
    if (delete_after) unlinkat(dir.get(), name.c_str(), 0);
    return PageFileSend::kSent;
}

}  // namespace webext
