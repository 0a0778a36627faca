#include "platform/isapi/request_path.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform::isapi {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The path with every symbolic link followed; none when it does not exist.
std::optional<std::string> RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return std::string(real.get());
}

bool IsInside(const std::string& root, const std::string& path) {
    if (path == root) return true;
    if (root == "/") return true;
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

}  // namespace

RequestTarget SplitRequestTarget(std::string_view target) {
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos) return {target, {}};
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<std::string> DecodeRequestPath(std::string_view encoded_path) {
    if (encoded_path.empty() || encoded_path.front() != '/') return std::nullopt;
    std::string decoded;
    decoded.reserve(encoded_path.size());
    for (std::size_t i = 0; i < encoded_path.size(); ++i) {
        char c = encoded_path[i];
        if (c == '%') {
            if (i + 2 >= encoded_path.size()) return std::nullopt;
            const int high = HexValue(encoded_path[i + 1]);
            const int low = HexValue(encoded_path[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') return std::nullopt;
        decoded.push_back(c);
    }
    return decoded;
}

std::optional<std::vector<std::string>> PathComponents(std::string_view decoded_path) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= decoded_path.size()) {
        std::size_t end = decoded_path.find('/', at);
        if (end == std::string_view::npos) end = decoded_path.size();
        const std::string_view name = decoded_path.substr(at, end - at);
        if (name == "..") return std::nullopt;
        if (!name.empty() && name != ".") names.emplace_back(name);
        at = end + 1;
    }
    return names;
}

bool IsExtensionPath(std::string_view decoded_path, std::string* path_info) {
    if (decoded_path.size() < kExtensionScriptName.size()) return false;
    if (!EqualsIgnoringCase(decoded_path.substr(0, kExtensionScriptName.size()), kExtensionScriptName)) {
        return false;
    }
    const std::string_view rest = decoded_path.substr(kExtensionScriptName.size());
    if (!rest.empty() && rest.front() != '/') return false;
    if (path_info != nullptr) path_info->assign(rest);
    return true;
}

const char* ContentTypeOf(std::string_view file_name) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 8> kTypes{{
        {"htm", "text/html"},
        {"html", "text/html"},
        {"gif", "image/gif"},
        {"jpg", "image/jpeg"},
        {"png", "image/png"},
        {"css", "text/css"},
        {"js", "application/javascript"},
        {"txt", "text/plain"},
    }};
    const std::size_t slash = file_name.rfind('/');
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const std::string_view extension = file_name.substr(dot + 1);
    for (const auto& [name, type] : kTypes) {
        if (EqualsIgnoringCase(extension, name)) return type;
    }
    return nullptr;
}

StaticFile ResolveStaticFile(const std::string& root, std::string_view encoded_path) {
    StaticFile file;
    const std::optional<std::string> decoded = DecodeRequestPath(encoded_path);
    if (!decoded) {
        file.result = StaticFile::Result::kBadRequest;
        return file;
    }
    const std::optional<std::vector<std::string>> names = PathComponents(*decoded);
    if (!names) {
        file.result = StaticFile::Result::kBadRequest;
        return file;
    }
    const std::optional<std::string> real_root = RealPath(root);
    if (!real_root) return file;

    std::string wanted = *real_root;
    for (const std::string& name : *names) {
        wanted += '/';
        wanted += name;
    }
    std::optional<std::string> real = RealPath(wanted);
    if (!real || !IsInside(*real_root, *real)) return file;
    struct stat info {};
    if (::stat(real->c_str(), &info) != 0) return file;
    if (S_ISDIR(info.st_mode)) {
        real = RealPath(*real + "/" + kDirectoryIndex);
        if (!real || !IsInside(*real_root, *real) || ::stat(real->c_str(), &info) != 0) return file;
    }
    if (!S_ISREG(info.st_mode)) return file;
    file.content_type = ContentTypeOf(*real);
    if (file.content_type == nullptr) return file;
    file.result = StaticFile::Result::kFound;
    file.path = std::move(*real);
    return file;
}

}  // namespace platform::isapi
