#include "tests/support/shared_captures.h"

#include <gtest/gtest.h>

TEST(SharedCaptures, MissingCaptureGivesEmptyPath) {
    EXPECT_TRUE(test_support::SharedCapture("no/such/capture.pcap").empty());
}

TEST(SharedCaptures, KnownCaptureIsFoundWhenTheFolderIsThere) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "dpkt/http.pcap");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}
