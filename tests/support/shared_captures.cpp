#include "tests/support/shared_captures.h"

#include <gtest/gtest.h>

namespace test_support {

std::filesystem::path SourceDir() { return VANTREL_SOURCE_DIR; }

std::filesystem::path SharedCapturesDir() {
    // Normally ../shared/captures beside the checkout; a checkout kept deeper (a second work
    // tree) finds it further up.
    std::error_code ec;
    for (std::filesystem::path p = SourceDir().parent_path(); !p.empty(); p = p.parent_path()) {
        const std::filesystem::path dir = p / "shared" / "captures";
        if (std::filesystem::is_directory(dir, ec)) return dir;
        if (p == p.root_path()) break;
    }
    return {};
}

std::filesystem::path SharedCapture(const std::string& relative) {
    const std::filesystem::path dir = SharedCapturesDir();
    if (dir.empty()) return {};
    const std::filesystem::path file = dir / relative;
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) ? file : std::filesystem::path();
}

}  // namespace test_support
