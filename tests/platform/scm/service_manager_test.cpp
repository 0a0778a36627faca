// The scm layer without a running service: the status record's bytes, registration, a start
// that fails, and a dispatcher run outside the manager.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/scm/service_dispatcher.h"
#include "platform/scm/service_endpoints.h"
#include "platform/scm/service_manager.h"
#include "platform/scm/status_file.h"
#include "tests/support/machine_root.h"

namespace {

namespace scm = platform::scm;

TEST(ServiceStatusRecord, is_seven_little_endian_words) {
    scm::ServiceStatus s;
    s.service_type = 0x10;
    s.current_state = 3;
    s.controls_accepted = 1;
    s.win32_exit_code = 1066;
    s.service_specific_exit_code = 0x01020304;
    s.check_point = 0;
    s.wait_hint = 0xFFFFFFFF;
    const std::vector<std::uint8_t> expected = {
        0x10, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0x2A, 0x04, 0, 0,
        0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto bytes = scm::WriteServiceStatus(s);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
    EXPECT_EQ(scm::ReadServiceStatus(bytes.data()), s);
}

class ServiceManagerTest : public test_support::MachineRootTest {};

TEST_F(ServiceManagerTest, registration_names_the_program) {
    EXPECT_EQ(scm::CreateService("Probe", "/opt/vantrel/probe"), 0u);
    EXPECT_EQ(scm::CreateService("Probe", "/opt/vantrel/other"), scm::kErrorServiceExists);
    std::string program;
    EXPECT_EQ(scm::ServiceProgram("Probe", &program), 0u);
    EXPECT_EQ(program, "/opt/vantrel/probe");
    scm::ServiceStatus status;
    EXPECT_EQ(scm::QueryServiceStatus("Probe", &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceStopped);
    EXPECT_EQ(scm::DeleteService("Probe"), 0u);
    EXPECT_EQ(scm::QueryServiceStatus("Probe", &status), scm::kErrorServiceDoesNotExist);
    EXPECT_EQ(scm::StartService("Probe"), scm::kErrorServiceDoesNotExist);
    for (const char* bad : {"", "..", "a/b", "a\\b"}) {
        EXPECT_EQ(scm::CreateService(bad, "/bin/true"), scm::kErrorInvalidName) << bad;
    }
    EXPECT_EQ(scm::CreateService("Relative", "probe"), scm::kErrorInvalidParameter);
}

TEST_F(ServiceManagerTest, a_program_that_is_missing_fails_the_start_with_2) {
    ASSERT_EQ(scm::CreateService("Gone", machine_root_.Root() + "/no-such-program"), 0u);
    EXPECT_EQ(scm::StartService("Gone"), scm::kErrorFileNotFound);
    scm::ServiceStatus status;
    ASSERT_EQ(scm::QueryServiceStatus("Gone", &status), 0u);
    EXPECT_EQ(status.current_state, scm::kServiceStopped);
    EXPECT_EQ(status.win32_exit_code, scm::kErrorFileNotFound);
}

TEST_F(ServiceManagerTest, a_process_that_ended_without_stopping_shows_stopped_with_1067) {
    ASSERT_EQ(scm::CreateService("Crashed", "/bin/true"), 0u);
    // /bin/true runs no dispatcher: it ends without ever reporting.
    ASSERT_EQ(scm::StartService("Crashed"), 0u);
    scm::ServiceStatus status;
    ASSERT_EQ(scm::WaitForServiceState("Crashed", scm::kServiceStopped, 30000, &status), 0u);
    EXPECT_EQ(status.win32_exit_code, scm::kErrorProcessAborted);
}

void NeverRun(std::uint32_t, char**) { ADD_FAILURE() << "the service ran outside the manager"; }

TEST_F(ServiceManagerTest, dispatcher_outside_the_manager_fails_with_1063) {
    unsetenv(scm::kServiceNameVariable);
    const scm::ServiceTableEntry table[] = {{"Probe", &NeverRun}, {nullptr, nullptr}};
    std::uint32_t error = 0;
    EXPECT_FALSE(scm::StartServiceCtrlDispatcher(table, &error));
    EXPECT_EQ(error, scm::kErrorFailedServiceControllerConnect);
    EXPECT_EQ(scm::RegisterServiceCtrlHandler("Probe", [](std::uint32_t) {}, &error), 0u);
    EXPECT_EQ(error, scm::kErrorFailedServiceControllerConnect);
    EXPECT_FALSE(scm::SetServiceStatus(1, scm::ServiceStatus{}));
    // Started as another service than the table holds.
    setenv(scm::kServiceNameVariable, "Other", 1);
    EXPECT_FALSE(scm::StartServiceCtrlDispatcher(table, &error));
    EXPECT_EQ(error, scm::kErrorServiceDoesNotExist);
    unsetenv(scm::kServiceNameVariable);
}

}  // namespace
