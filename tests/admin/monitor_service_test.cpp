// The service operations of the administration program against a fake service manager on the
// runtime's fake clock: what each outcome shows and logs, in which order, the broken pipe that is
// only shown on a start and only logged on a stop, and the bound of the waits for a pending state.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "admin/monitor_control.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/admin/admin_fixture.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/time_zone.h"

namespace admin {
namespace {

namespace rt = platform::runtime;
namespace scm = platform::scm;
using restart_test::FakeMonitorService;

class MonitorServiceTest : public admin_test::AdminTest {
protected:
    // Runs `work` on a thread of its own, moving the fake clock on by the poll pause whenever it
    // sleeps; answers the milliseconds the clock moved.
    int64_t RunUnderClock(const std::function<void()>& work) {
        const int64_t start = clock_->Monotonic();
        std::atomic<bool> done{false};
        std::thread thread([&] {
            work();
            done = true;
        });
        while (!done) {
            if (clock_->SleeperCount() > 0) {
                clock_->AdvanceMilliseconds(kPollPauseMs);
            } else {
                std::this_thread::yield();
            }
        }
        thread.join();
        return (clock_->Monotonic() - start) / rt::kTicksPerMillisecond;
    }
    // The log's lines without their times.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        const std::string log = Log();
        size_t at = 0;
        while (at < log.size()) {
            const size_t end = log.find("\r\n", at);
            const std::string line = log.substr(at, end - at);
            texts.push_back(line.substr(line.find(": ") + 2));
            at = end == std::string::npos ? log.size() : end + 2;
        }
        return texts;
    }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
    admin_test::MessageBoxRecorder boxes_{[this] { return Log(); }};
};

FakeMonitorService Stopped() { return restart_test::StoppedService(); }

TEST_F(MonitorServiceTest, start_outcomes_are_shown_then_logged_unless_the_pipe_broke) {
    struct Case {
        const char* what;
        std::function<void(FakeMonitorService&)> script;
        std::string shown;
        bool logged;
    };
    const Case cases[] = {
        {"starts after a pending while", [](FakeMonitorService& s) { s.start_pending_queries = 3; },
         "Monitor service started.", false},
        {"runs already", [](FakeMonitorService& s) { s.start_error = scm::kErrorServiceAlreadyRunning; },
         "Failed to start Monitor service - An instance of the service is already running.", true},
        {"stops itself with its code 4",
         [](FakeMonitorService& s) {
             s.start_pending_queries = 1;
             s.started = {.current_state = scm::kServiceStopped,
                          .win32_exit_code = scm::kErrorServiceSpecificError,
                          .service_specific_exit_code = 4};
         },
         "Failed to start Monitor service - Registry error. Please check registry permissions.", true},
        {"stops itself with a code of its own",
         [](FakeMonitorService& s) {
             s.started = {.current_state = scm::kServiceStopped,
                          .win32_exit_code = scm::kErrorServiceSpecificError,
                          .service_specific_exit_code = 77};
         },
         "Failed to start Monitor service - Service-specific error 77.", true},
        {"ends without a text for its error",
         [](FakeMonitorService& s) {
             s.started = {.current_state = scm::kServiceStopped, .win32_exit_code = 4321};
         },
         "Failed to start Monitor service - Error 4321.", true},
        {"broken pipe", [](FakeMonitorService& s) { s.start_error = kErrorBrokenPipe; },
         "Failed to start Monitor service - The pipe has been ended.", false},
        {"not registered", [](FakeMonitorService& s) { s.open_error = scm::kErrorServiceDoesNotExist; },
         "Unable to open monitor service - The specified service does not exist as an installed service.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin_test::MessageBoxRecorder boxes{[this] { return Log(); }};
        log_.WriteLine("before");
        FakeMonitorService service = Stopped();
        c.script(service);
        RunUnderClock([&] { admin::StartMonitorService(service); });
        const std::vector<admin_test::ShownBox> shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.shown);
        EXPECT_EQ(shown[0].caption, "Vantrel Admin");
        EXPECT_EQ(shown[0].buttons, 1u) << "OK only";
        EXPECT_EQ(shown[0].log_when_shown.find(c.shown), std::string::npos) << "shown before it is logged";
        const std::vector<std::string> logged = LogTexts();
        EXPECT_EQ(logged.back() == c.shown, c.logged);
    }
}

TEST_F(MonitorServiceTest, stop_outcomes_are_logged_then_shown_unless_the_pipe_broke) {
    struct Case {
        const char* what;
        std::function<void(FakeMonitorService&)> script;
        std::string text;
        bool shown;
        bool logged;
    };
    const Case cases[] = {
        {"stops after a pending while", [](FakeMonitorService& s) { s.stop_pending_queries = 4; },
         "Monitor service stopped.", true, false},
        {"does not run",
         [](FakeMonitorService& s) {
             s.status.current_state = scm::kServiceStopped;
             s.stop_error = scm::kErrorServiceNotActive;
         },
         "Failed to stop Monitor service - The service has not been started.", true, true},
        {"broken pipe", [](FakeMonitorService& s) { s.stop_error = kErrorBrokenPipe; },
         "Failed to stop Monitor service - The pipe has been ended.", false, true},
        {"not registered", [](FakeMonitorService& s) { s.open_error = scm::kErrorServiceDoesNotExist; },
         "Unable to open monitor service - The specified service does not exist as an installed service.", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin_test::MessageBoxRecorder boxes{[this] { return Log(); }};
        FakeMonitorService service;
        c.script(service);
        RunUnderClock([&] { admin::StopMonitorService(service); });
        const std::vector<admin_test::ShownBox> shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown[0].text, c.text);
            // A stop failure is in the log when its box appears; the open failure is shown first.
            const bool logged_first = c.logged && c.text.rfind("Unable", 0) != 0;
            EXPECT_EQ(shown[0].log_when_shown.find(c.text) != std::string::npos, logged_first);
        }
        const std::vector<std::string> logged = LogTexts();
        EXPECT_EQ(!logged.empty() && logged.back() == c.text, c.logged);
        log_.WriteLine("next case");
    }
}

TEST_F(MonitorServiceTest, a_service_that_stays_pending_ends_at_the_bound_with_its_message) {
    FakeMonitorService starting = Stopped();
    starting.start_pending_queries = 1 << 30;
    const int64_t waited = RunUnderClock([&] { admin::StartMonitorService(starting); });
    EXPECT_GE(waited, kStopWindowMs);
    EXPECT_LE(waited, kStopWindowMs + kPollPauseMs);
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{"The Monitor service did not finish starting within 30 seconds."});
    EXPECT_EQ(LogTexts().back(), "The Monitor service did not finish starting within 30 seconds.");

    FakeMonitorService stopping;
    stopping.stop_pending_queries = -1;
    RunUnderClock([&] { admin::StopMonitorService(stopping); });
    const std::vector<admin_test::ShownBox> shown = boxes_.Boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "The Monitor service did not finish stopping within 30 seconds.");
    EXPECT_NE(shown[1].log_when_shown.find(shown[1].text), std::string::npos) << "logged before it is shown";
}

TEST_F(MonitorServiceTest, in_service_mode_the_monitor_starts_only_from_stopped_and_stops_the_service) {
    AdminSetup setup;
    setup.components = {'1', 0, 0, 0};
    FakeMonitorService running;
    MonitorControl control(setup, running);
    RunUnderClock([&] { control.StartMonitor(); });
    EXPECT_EQ(running.starts, 0);
    EXPECT_TRUE(boxes_.Boxes().empty()) << "nothing to do, nothing said";
    RunUnderClock([&] { control.StopMonitor(); });
    EXPECT_EQ(running.stops, 1);
    EXPECT_EQ(running.status.current_state, scm::kServiceStopped);
    RunUnderClock([&] { control.StartMonitor(); });
    EXPECT_EQ(running.starts, 1);
    EXPECT_EQ(running.status.current_state, scm::kServiceRunning);
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Monitor service stopped.", "Monitor service started."}));
}

}  // namespace
}  // namespace admin
