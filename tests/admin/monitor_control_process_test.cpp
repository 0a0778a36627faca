// Monitor control with other processes: the service operations against the scm layer with a probe
// program registered as "Vtldbase" (it runs, ends with its own code 4, stops slowly, or never
// answers), the stand-alone start and stop against a process registered under the console's
// window class, and the categories guard against a process holding the user ratings file as the
// engine does.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "admin/categories_guard.h"
#include "admin/monitor_control.h"
#include "platform/fs/file.h"
#include "platform/process/program_lookup.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/scm/service_manager.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/wx/single_instance.h"
#include "tests/admin/admin_fixture.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"

namespace admin {
namespace {

using namespace std::chrono_literals;
namespace rt = platform::runtime;
namespace scm = platform::scm;

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class ServiceProcessTest : public admin_test::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        const std::string probe = platform::process::FindBesideRunningProgram("vradmin_probe_service");
        ASSERT_FALSE(probe.empty());
        ASSERT_EQ(scm::CreateService("Vtldbase", probe), 0u);
    }
    void TearDown() override {
        // Whatever still runs of the probe goes with the test.
        std::ifstream pid_file(machine_root_.Root() + "/probe-service.pid");
        pid_t pid = 0;
        if (pid_file >> pid && pid > 0) ::kill(pid, SIGKILL);
        AdminTest::TearDown();
    }
    void SetMode(const std::string& mode) const { std::ofstream(machine_root_.Root() + "/probe-service.mode") << mode; }
    uint32_t State() {
        scm::ServiceStatus status;
        return scm::QueryServiceStatus("Vtldbase", &status) == 0 ? status.current_state : 0;
    }

    ScmMonitorService service_;
    admin_test::MessageBoxRecorder boxes_{[this] { return Log(); }};
};

TEST_F(ServiceProcessTest, starting_a_running_service_fails_with_the_systems_text_and_a_stop_stops_it) {
    SetMode("runs");
    admin::StartMonitorService(service_);
    EXPECT_EQ(State(), scm::kServiceRunning);
    admin::StartMonitorService(service_);
    admin::StopMonitorService(service_);
    EXPECT_EQ(State(), scm::kServiceStopped);
    const std::string failed = "Failed to start Monitor service - An instance of the service is already running.";
    EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Monitor service started.", failed, "Monitor service stopped."}));
    EXPECT_NE(Log().find(": " + failed + "\r\n"), std::string::npos);
    EXPECT_EQ(boxes_.Boxes()[1].log_when_shown.find(failed), std::string::npos) << "shown, then logged";
}

TEST_F(ServiceProcessTest, a_service_ending_with_its_code_4_names_the_registry) {
    SetMode("fails-4");
    admin::StartMonitorService(service_);
    const std::string text = "Failed to start Monitor service - Registry error. Please check registry permissions.";
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{text});
    EXPECT_NE(Log().find(text), std::string::npos);
}

TEST_F(ServiceProcessTest, a_stop_failure_is_logged_before_it_is_shown_and_a_slow_stop_is_waited_for) {
    admin::StopMonitorService(service_);
    const std::string text = "Failed to stop Monitor service - The service has not been started.";
    ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{text});
    EXPECT_NE(boxes_.Boxes()[0].log_when_shown.find(text), std::string::npos);

    SetMode("stops-slowly");
    ASSERT_EQ(scm::StartService("Vtldbase"), 0u);
    ASSERT_TRUE(WaitFor([&] { return State() == scm::kServiceRunning; }));
    admin::StopMonitorService(service_);
    EXPECT_EQ(State(), scm::kServiceStopped);
    EXPECT_EQ(boxes_.Texts().back(), "Monitor service stopped.");
}

TEST_F(ServiceProcessTest, a_service_that_never_answers_ends_at_the_bound) {
    SetMode("never-answers");
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped(clock);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        admin::StartMonitorService(service_);
        done = true;
    });
    while (!done) {
        if (clock->SleeperCount() > 0) clock->AdvanceMilliseconds(kPollPauseMs);
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_GE(clock->Monotonic() / rt::kTicksPerMillisecond, int64_t{kStopWindowMs});
    EXPECT_EQ(boxes_.Texts(),
              std::vector<std::string>{"The Monitor service did not finish starting within 30 seconds."});
    EXPECT_EQ(State(), scm::kServiceStartPending);
}

// The console's stand-in: registers the console's window class and ends its loop when asked to
// close (unless `closes` is false), noting each step in a file of `folder`.
pid_t StartConsoleStandIn(const std::string& folder, bool closes = true) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int code = 1;
    {
        platform::ui::HeadlessHost host;
        platform::ui::InstanceRegistration registration(
            kConsoleWindowClass, {[] {}, [closes] {
                                      if (closes) platform::ui::PostQuitMessage(0);
                                  }});
        if (registration.Registered()) {
            std::ofstream(folder + "/registered") << "1";
            code = platform::ui::RunMessageLoop();
            std::ofstream(folder + "/closed") << "1";
        }
    }
    ::_exit(code);
}

class StandAloneTest : public admin_test::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        setup_.program_directory = ProgramDir();
        setup_.components = {'5', 0, 0, 0};
        // The console program: a script that notes each start in the program directory, its
        // working directory.
        console_ = machine_root_.Root() + "/console-stand-in";
        std::ofstream(console_) << "#!/bin/sh\necho started >> console-starts\n";
        std::filesystem::permissions(console_, std::filesystem::perms::owner_all);
        control_.SetConsoleProgram(console_);
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        AdminTest::TearDown();
    }
    std::string Starts() const { return test_support::ReadFile(ProgramDir() + "/console-starts"); }
    void StartConsole(bool closes = true) {
        pid_ = StartConsoleStandIn(machine_root_.Root(), closes);
        ASSERT_GT(pid_, 0);
        ASSERT_TRUE(WaitFor([&] { return Exists(machine_root_.Root() + "/registered"); }));
    }

    AdminSetup setup_;
    restart_test::FakeMonitorService service_;
    MonitorControl control_{setup_, service_};
    std::string console_;
    pid_t pid_ = 0;
    admin_test::MessageBoxRecorder boxes_{[this] { return Log(); }};
};

TEST_F(StandAloneTest, a_running_console_is_not_started_again_and_is_closed_and_waited_for) {
    StartConsole();
    control_.StartMonitor();
    control_.StopMonitor();
    EXPECT_TRUE(Exists(machine_root_.Root() + "/closed")) << "the stop returned before the console ended";
    int status = 0;
    ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
    pid_ = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // No console now: the start runs the console program in the program directory, once.
    control_.StartMonitor();
    ASSERT_TRUE(WaitFor([&] { return !Starts().empty(); }));
    EXPECT_EQ(Starts(), "started\n") << "the first start, while the console ran, started nothing";
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_TRUE(service_.calls.empty()) << "the service manager is not asked stand-alone";
}

TEST_F(StandAloneTest, without_a_console_or_its_program_nothing_happens) {
    control_.StopMonitor();
    control_.SetConsoleProgram(machine_root_.Root() + "/no-such-console");
    control_.StartMonitor();
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_EQ(Log(), "");
}

TEST_F(StandAloneTest, a_console_that_does_not_end_gives_a_message_after_the_wait) {
    StartConsole(false);
    control_.SetConsoleWaitMs(2000);
    control_.StopMonitor();
    const std::string text = "Vantrel did not exit within 2 seconds.";
    ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{text});
    EXPECT_NE(boxes_.Boxes()[0].log_when_shown.find(text), std::string::npos);
}

// A process that holds the user ratings file as the engine does (writing, letting others read)
// until it is killed.
pid_t HoldRatingsFile(const std::string& path, const std::string& ready) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    platform::fs::File file;
    if (file.Open(path, platform::fs::Access::kReadWrite, platform::fs::Share::kRead,
                  platform::fs::Disposition::kOpenAlways) != platform::fs::Error::kSuccess) {
        ::_exit(1);
    }
    std::ofstream(ready) << "1";
    for (;;) ::pause();
}

TEST_F(StandAloneTest, the_categories_guard_wants_the_ratings_file_free) {
    EXPECT_EQ(CheckCategoriesGuard(setup_, service_), CategoriesGuard::kExitConsoleFirst) << "no file";
    machine_root_.WriteProgramFile("vtldbase.rtu", "");
    EXPECT_EQ(CheckCategoriesGuard(setup_, service_), CategoriesGuard::kEditorMayOpen);

    pid_ = HoldRatingsFile(ProgramDir() + "/VTLDBASE.RTU", machine_root_.Root() + "/held");
    ASSERT_TRUE(WaitFor([&] { return Exists(machine_root_.Root() + "/held"); }));
    EXPECT_FALSE(PassCategoriesGuard(setup_, service_));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "You must exit from Vantrel before editing categories.");
    EXPECT_EQ(boxes_.Boxes()[0].icon, platform::ui::MessageIcon::kStop);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    EXPECT_TRUE(PassCategoriesGuard(setup_, service_));

    // With the service, only a stopped one lets the editor open.
    setup_.components = {'1', 0, 0, 0};
    const std::pair<uint32_t, CategoriesGuard> states[] = {
        {scm::kServiceStopped, CategoriesGuard::kEditorMayOpen},
        {scm::kServiceRunning, CategoriesGuard::kStopServiceFirst},
        {scm::kServiceStopPending, CategoriesGuard::kStopServiceFirst}};
    for (const auto& [state, guard] : states) {
        service_.status.current_state = state;
        EXPECT_EQ(CheckCategoriesGuard(setup_, service_), guard) << state;
    }
    service_.open_error = scm::kErrorServiceDoesNotExist;
    EXPECT_FALSE(PassCategoriesGuard(setup_, service_)) << "a service that cannot be asked";
    EXPECT_EQ(boxes_.Boxes().back().text, "You must stop the Vantrel Monitor service before editing categories.");
}

}  // namespace
}  // namespace admin
