#include "platform/log/event_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::log {
namespace {

TEST(EventLogTest, capture_receives_source_code_and_strings) {
    EventLogCapture capture;
    const std::vector<std::string> adapter{"El90x1,0,10.0.0.5"};
    const std::vector<std::string> summary{"105,3,C0000034,1,0,El90x1"};
    WriteEventLog("vtlsrv", 0xC0000033, adapter);
    WriteEventLog("vtlsrv", 0xC0000034, summary);
    WriteEventLog("vtlsrv", 7, {});

    EXPECT_EQ(capture.Entries(),
              (std::vector<EventLogEntry>{{"vtlsrv", 0xC0000033, adapter},
                                          {"vtlsrv", 0xC0000034, summary},
                                          {"vtlsrv", 7, {}}}));
}

}  // namespace
}  // namespace platform::log
