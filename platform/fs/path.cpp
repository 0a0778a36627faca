#include "platform/fs/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace platform::fs {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EntryExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` without regard to case, or empty when none.
std::string FindEntryIgnoringCase(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return {};
    std::string best;
    while (const dirent* e = ::readdir(d)) {
        std::string_view entry(e->d_name);
        if (!EqualsIgnoreCase(entry, name)) continue;
        if (best.empty() || entry < best) best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string ToNativePath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (out.back() != '/') out += '/';
    std::size_t skip = 0;
    while (skip < name.size() && name[skip] == '/') ++skip;
    out.append(name.substr(skip));
    return out;
}

std::string_view BaseName(std::string_view native_path) {
    const std::size_t slash = native_path.rfind('/');
    return slash == std::string_view::npos ? native_path : native_path.substr(slash + 1);
}

std::string DirName(std::string_view native_path) {
    const std::size_t slash = native_path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(native_path.substr(0, slash));
}

std::string ResolvePath(std::string_view path) {
    std::string native = ToNativePath(path);
    // Most names are spelled as they are stored; only a miss pays for directory scans.
    if (native.empty() || EntryExists(native)) return native;

    std::string out;
    std::size_t pos = 0;
    if (native[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool exists = true;  // whether `out` names an existing directory so far
    while (pos <= native.size()) {
        std::size_t end = native.find('/', pos);
        if (end == std::string::npos) end = native.size();
        const std::string_view component(native.data() + pos, end - pos);
        const bool last = end == native.size();
        if (!component.empty()) {
            std::string name(component);
            if (exists && component != "." && component != "..") {
                const std::string exact = out + name;
                if (!EntryExists(exact)) {
                    const std::string found = FindEntryIgnoringCase(out, component);
                    if (found.empty()) {
                        exists = false;
                    } else {
                        name = found;
                    }
                }
            }
            out += name;
            if (!last) out += '/';
        } else if (!last && (out.empty() || out.back() != '/')) {
            out += '/';
        }
        pos = end + 1;
    }
    return out;
}

}  // namespace platform::fs
