// Fuzzes the request target as vtlweb reads it: the split at "?", the path's decoding and names,
// the extension's name, and the file it resolves to in a small document root beside a folder the
// root must never reach (a symbolic link leads there).
//
// Input: the request target's bytes. A file found must lie inside the root, and no name of a
// decoded path may climb or hold a separator.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/isapi/request_path.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// A root made once per run: htdocs with a page, a folder and a link out; outside with a page.
struct Site {
    Site() {
        char pattern[] = "/tmp/vtl-fuzz-site-XXXXXX";
        Check(::mkdtemp(pattern) != nullptr);
        base = pattern;
        root = base + "/htdocs";
        Check(::mkdir(root.c_str(), 0700) == 0);
        Check(::mkdir((root + "/sub").c_str(), 0700) == 0);
        Check(::mkdir((base + "/outside").c_str(), 0700) == 0);
        std::ofstream(root + "/index.htm") << "start";
        std::ofstream(root + "/sub/index.htm") << "sub";
        std::ofstream(base + "/outside/secret.htm") << "secret";
        Check(::symlink("../outside", (root + "/out").c_str()) == 0);
        char* real = ::realpath(root.c_str(), nullptr);
        real_root = real;
        std::free(real);
    }
    ~Site() {
        ::unlink((root + "/out").c_str());
        ::unlink((root + "/sub/index.htm").c_str());
        ::unlink((root + "/index.htm").c_str());
        ::unlink((base + "/outside/secret.htm").c_str());
        ::rmdir((root + "/sub").c_str());
        ::rmdir(root.c_str());
        ::rmdir((base + "/outside").c_str());
        ::rmdir(base.c_str());
    }
    std::string base;
    std::string root;
    std::string real_root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Site site;
    const std::string_view target(reinterpret_cast<const char*>(data), size);

    const platform::isapi::RequestTarget split = platform::isapi::SplitRequestTarget(target);
    Check(split.path.find('?') == std::string_view::npos);
    Check(split.path.size() == target.size() ||
          std::string(split.path) + "?" + std::string(split.query) == target);

    const std::optional<std::string> decoded = platform::isapi::DecodeRequestPath(split.path);
    if (decoded) {
        Check(!decoded->empty() && decoded->front() == '/');
        Check(decoded->find('\0') == std::string::npos);
        Check(decoded->size() <= split.path.size());
        const auto names = platform::isapi::PathComponents(*decoded);
        if (names) {
            for (const std::string& name : *names) {
                Check(!name.empty() && name != "." && name != "..");
                Check(name.find('/') == std::string::npos);
            }
        }
        std::string info;
        if (platform::isapi::IsExtensionPath(*decoded, &info)) {
            Check(info.empty() || info.front() == '/');
        }
    }

    const platform::isapi::StaticFile file = platform::isapi::ResolveStaticFile(site.root, split.path);
    if (file.result == platform::isapi::StaticFile::Result::kFound) {
        Check(decoded.has_value());
        Check(file.path.compare(0, site.real_root.size() + 1, site.real_root + "/") == 0);
        Check(file.content_type != nullptr);
    }
    if (!decoded) Check(file.result == platform::isapi::StaticFile::Result::kBadRequest);
    return 0;
}
