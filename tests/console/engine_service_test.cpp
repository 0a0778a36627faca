// The console's start of the monitor service against the scm layer in the test's machine root,
// with a stand-in service program that runs, or fails its start with a service-specific error.

#include "console/engine_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fs/machine_root.h"
#include "platform/scm/service_manager.h"
#include "tests/console/support/console_test_support.h"
#include "tests/support/machine_root.h"
#include "tests/support/scoped_env.h"

namespace {

namespace scm = platform::scm;

class EngineServiceTest : public test_support::MachineRootTest {
protected:
    console_test::ScriptedBoxes boxes_;
};

TEST_F(EngineServiceTest, start_reports_running_or_the_code_of_the_failure) {
    struct StartCase {
        const char* name;
        bool registered;
        const char* mode;
        bool started;
        const char* box;
        std::uint32_t state_after;  // QueryEngineService
    };
    const StartCase cases[] = {
        {"not registered", false, "run", false, "Failed to start Vantrel Monitor service - Error code 1060.", 0},
        {"service-specific error", true, "fail", false, "Failed to start Vantrel Monitor service - Error code 5.",
         scm::kServiceStopped},
        {"running", true, "run", true, "Vantrel Monitor service started.", scm::kServiceRunning},
    };
    for (const StartCase& c : cases) {
        if (c.registered) {
            scm::CreateService(console::kEngineServiceName, platform::fs::BesideExecutable("console_test_service"));
        }
        test_support::ScopedEnv mode("VTL_TEST_SERVICE_MODE", c.mode);
        const std::size_t boxes_before = boxes_.Shown().size();
        EXPECT_EQ(console::StartEngineService(), c.started) << c.name;
        ASSERT_EQ(boxes_.Shown().size(), boxes_before + 1) << c.name;
        EXPECT_EQ(boxes_.Shown().back().text, c.box) << c.name;
        EXPECT_EQ(console::QueryEngineService(), c.state_after) << c.name;
    }
    scm::ServiceStatus status;
    EXPECT_EQ(scm::StopService(console::kEngineServiceName, &status), 0u);
}

}  // namespace
