#include "tests/support/chromium.h"

#include <gtest/gtest.h>

#include "platform/process/captured_run.h"

namespace test_support {

bool HaveChromium() {
    std::string version;
    return platform::process::RunCaptured("chromium", {"--version"}, &version) == 0;
}

std::string DumpDom(const std::string& url, const std::string& profile, int budget_ms) {
    std::string dom;
    const int code = platform::process::RunCaptured(
        "chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                     "--virtual-time-budget=" + std::to_string(budget_ms), "--dump-dom", url},
        &dom);
    EXPECT_EQ(code, 0) << url;
    return dom;
}

}  // namespace test_support
