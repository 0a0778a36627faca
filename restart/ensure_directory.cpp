#include "restart/ensure_directory.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/fs/file_system.h"
#include "platform/fs/path.h"

namespace restart {

namespace fs = platform::fs;

bool IsDirectory(std::string_view path) {
    std::error_code ec;
    return std::filesystem::is_directory(fs::ResolvePath(path), ec);
}

bool EnsureDirectory(std::string_view path) {
    std::string native = fs::ToNativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    if (native.empty()) return false;
    if (IsDirectory(native)) return true;
    const size_t last = native.rfind('/');
    // The root itself always exists; a relative name of one level is created where it is.
    if (last != std::string::npos && last > 0 && !EnsureDirectory(native.substr(0, last))) {
        return false;
    }
    const fs::Error made = fs::CreateDirectory(native);
    return fs::Succeeded(made) || (made == fs::Error::kAlreadyExists && IsDirectory(native));
}

}  // namespace restart
