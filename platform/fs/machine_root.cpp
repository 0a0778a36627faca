#include "platform/fs/machine_root.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/fs/path.h"

namespace platform::fs {

std::string MachineRoot() {
    const char* root = std::getenv(kMachineRootVariable);
    if (root == nullptr || *root == '\0') return kDefaultMachineRoot;
    return root;
}

std::string RunDir() { return JoinPath(MachineRoot(), "run"); }

std::string TempDir() { return JoinPath(MachineRoot(), "tmp"); }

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
