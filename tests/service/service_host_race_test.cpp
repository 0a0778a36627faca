// Stop controls and fatal notices from several threads at once, in-process with a stand-in
// engine: the stop sequence runs once, STOPPED is reported once, the engine is cleaned up once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "service/service_host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace scm = platform::scm;

std::atomic<int> g_cleanups{0};
std::atomic<bool> g_init_returned{false};
std::atomic<bool> g_cleanup_before_init{false};

int32_t SlowInit(StatusCallback) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    g_init_returned = true;
    return 1;
}

void CountCleanup() {
    if (!g_init_returned) g_cleanup_before_init = true;
    ++g_cleanups;
}

TEST(ServiceHostRace, concurrent_stops_and_fatal_notices_stop_once) {
    test_support::TempDir dir("vtl-svcrace");
    test_support::ScopedCurrentDirectory cwd(dir.Path());
    for (int round = 0; round < 20; ++round) {
        g_cleanups = 0;
        g_init_returned = false;
        std::mutex lock;
        std::vector<scm::ServiceStatus> reports;
        std::atomic<int> ends{0};
        service::HostHooks hooks;
        hooks.init = &SlowInit;
        hooks.cleanup = &CountCleanup;
        hooks.report = [&](const scm::ServiceStatus& s) {
            std::lock_guard<std::mutex> guard(lock);
            reports.push_back(s);
            return true;
        };
        hooks.end_process = [&](int status) {
            EXPECT_EQ(status, 0);
            ++ends;
        };
        service::InstallHostHooks(std::move(hooks));
        service::ServiceMain(0, nullptr);

        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([t] {
                if (t % 3 == 0) service::OnEngineNotify("Unable to load ratings file.", NotifyFatal);
                else service::ServiceCtrlHandler(t % 3 == 1 ? scm::kControlStop : scm::kControlShutdown);
            });
        }
        for (std::thread& t : threads) t.join();
        while (ends.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

        std::lock_guard<std::mutex> guard(lock);
        int stopped = 0;
        for (const scm::ServiceStatus& s : reports) stopped += s.current_state == scm::kServiceStopped;
        EXPECT_EQ(stopped, 1);
        EXPECT_EQ(ends.load(), 1);
        EXPECT_EQ(g_cleanups.load(), 1);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().current_state, scm::kServiceStopped);
        // The stop that won set the codes once: 0/0 for a control, 1066/1 for a fatal notice.
        const scm::ServiceStatus& last = reports.back();
        EXPECT_TRUE((last.win32_exit_code == 0 && last.service_specific_exit_code == 0) ||
                    (last.win32_exit_code == 1066 && last.service_specific_exit_code == 1));
    }
    EXPECT_FALSE(g_cleanup_before_init.load());
}

}  // namespace
