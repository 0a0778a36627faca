#include "platform/fs/machine_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/fs/file_modes.h"
#include "platform/fs/path.h"

namespace platform::fs {

std::string MachineRoot() {
    const char* root = std::getenv(kMachineRootVariable);
    if (root == nullptr || *root == '\0') return kDefaultMachineRoot;
    return root;
}

std::string RunDir() { return JoinPath(MachineRoot(), "run"); }

namespace {

Error MakeFolder(const std::string& path, unsigned mode) {
    if (::mkdir(path.c_str(), mode) == 0) {
        // The umask may have taken bits away.
        return ::chmod(path.c_str(), mode) == 0 ? Error::kSuccess : ErrorFromErrno(errno);
    }
    return errno == EEXIST ? Error::kSuccess : ErrorFromErrno(errno);
}

}  // namespace

Error MakeRunDir() {
    if (const Error e = MakeFolder(MachineRoot(), kRunFolderMode); e != Error::kSuccess) return e;
    return MakeFolder(RunDir(), kRunFolderMode);
}

std::string TempDir() { return JoinPath(MachineRoot(), "tmp"); }

std::string WebPageDir() { return JoinPath(TempDir(), "web"); }

std::string ExecutableDir() {
    std::vector<char> buf(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buf.size()) return DirName(std::string_view(buf.data(), n));
        buf.resize(buf.size() * 2);
    }
}

std::string BesideExecutable(std::string_view name) {
    return ResolvePath(JoinPath(ExecutableDir(), ToNativePath(name)));
}

}  // namespace platform::fs
