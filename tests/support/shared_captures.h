#pragma once
// Real public captures kept outside the project (../shared/captures beside the checkout).
// Tests that use them skip when the folder is absent.

#include <filesystem>
#include <string>

namespace test_support {

// The folder of shared captures, or an empty path when it is not there.
std::filesystem::path SharedCapturesDir();

// The path of one shared capture ("tcpdump/dns_udp.pcap"), or empty when it is missing.
std::filesystem::path SharedCapture(const std::string& relative);

// The project's source folder (where tests/fixtures lives).
std::filesystem::path SourceDir();

}  // namespace test_support

// Skips the current test when a shared capture is missing; binds `var` to its path otherwise.
#define VTL_REQUIRE_SHARED_CAPTURE(var, relative)                                   \
    const std::filesystem::path var = test_support::SharedCapture(relative);          \
    if (var.empty()) GTEST_SKIP() << "shared capture " << (relative) << " is absent"
