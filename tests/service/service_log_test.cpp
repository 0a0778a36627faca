// The service's log lines, byte-exact under the C locale and a fixed time zone and clock.

#include <gtest/gtest.h>

#include <string>

#include "service/service_host.h"
#include "tests/platform/log/log_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kStamp[] = "Mon Jan  1 01:00:00 2001:";

class ServiceLogTest : public platform::log::LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        service::InstallHostHooks({});
    }
    test_support::TempDir dir_{"vtl-svclog"};
    test_support::ScopedCurrentDirectory cwd_{dir_.Path()};
    std::string Log() const { return ReadFile(dir_.Join("VTLDATA.log")); }
};

TEST_F(ServiceLogTest, lines_are_the_time_a_colon_and_the_text) {
    service::WriteServiceLog("Database is empty.", "VTLDATA.log");
    service::WriteServiceLog("ends with a line feed\n", "VTLDATA.log");
    service::WriteServiceLog("", "VTLDATA.log");
    EXPECT_EQ(Log(), std::string(kStamp) + "Database is empty.\n" + kStamp +
                         "ends with a line feed\n\n" + kStamp + "\n");
}

TEST_F(ServiceLogTest, service_errors_are_formatted_with_their_number_and_long_formats_dropped) {
    service::LogServiceError(" [VtlData] StartServiceCtrlDispatcher error = %d\n", 1063);
    service::LogServiceError(" [VtlData] RegisterServiceCtrlHandler failed %d\n", 1060);
    service::LogServiceError(" [VtlData] SetServiceStatus error %ld\n", 6);
    service::LogServiceError((std::string(1000, 'x') + "%d").c_str(), 1);
    service::LogServiceError(std::string(1000, 'y').c_str(), 1);
    const std::string kept = std::string(999, 'z');
    service::LogServiceError(kept.c_str(), 1);
    EXPECT_EQ(Log(), std::string(kStamp) + " [VtlData] StartServiceCtrlDispatcher error = 1063\n\n" +
                         kStamp + " [VtlData] RegisterServiceCtrlHandler failed 1060\n\n" + kStamp +
                         " [VtlData] SetServiceStatus error 6\n\n" + kStamp + kept + "\n");
}

TEST_F(ServiceLogTest, service_and_engine_lines_share_the_file_whatever_its_spelling) {
    dir_.WriteFile("vtldata.log", "engine line\n");
    service::OnEngineNotify("Failed to open ID file", NotifyError);
    service::OnEngineNotify("seven", 7);
    EXPECT_EQ(ReadFile(dir_.Join("vtldata.log")),
              std::string("engine line\n") + kStamp + "Failed to open ID file\n" + kStamp + "seven\n");
    EXPECT_EQ(Log(), "");
}

}  // namespace
