// The wx start-up of a GUI program, run as a program of its own on the display (label gui):
// SIGTERM, SIGINT, SIGHUP and the session's end close the main window as its close button does
// and the exit hooks run; "/Embedding" turns the splash off; a main window that is not made ends
// the start with code 1, exit hooks run.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/process/child_process.h"
#include "tests/support/machine_root.h"

namespace {

using namespace std::chrono_literals;
using platform::process::ChildProcess;

constexpr const char* kFixture = "ui_wx_app_fixture";  // built beside the test program

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WaitForFile(const std::string& path, std::chrono::seconds limit = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class WxApplicationTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no display (tools/test starts Xvfb)";
        MachineRootTest::SetUp();
        folder_ = machine_root_.Root();
    }
    // Runs the program to its end; answers its exit code (-1 when it did not end by itself).
    int Finish(ChildProcess& child) {
        if (child.Wait(60000) != ChildProcess::WaitResult::kEnded) {
            child.End();
            child.Wait();
            return -1;
        }
        return child.status().exited ? child.status().code : -1;
    }
    std::string folder_;
};

TEST_F(WxApplicationTest, TerminationSignalsCloseTheMainWindowOnceAndTheExitHooksRunOnceWithWxStillUp) {
    // SIGTERM from a shutdown or kill, SIGINT from Ctrl+C, SIGHUP from the terminal going.
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal_number));
        std::filesystem::remove(folder_ + "/ready");
        std::filesystem::remove(folder_ + "/closed");
        std::filesystem::remove(folder_ + "/exit-hook");
        ChildProcess child;
        ASSERT_EQ(child.Start(kFixture, {folder_, "run"}), 0);
        ASSERT_TRUE(WaitForFile(folder_ + "/ready"));
        EXPECT_EQ(ReadFile(folder_ + "/ready"), "1") << "a plain start shows the splash";
        // The handlers are in place before the main window is made.
        ASSERT_EQ(::kill(child.pid(), signal_number), 0);
        EXPECT_EQ(Finish(child), 0);
        EXPECT_EQ(ReadFile(folder_ + "/closed"), "1") << "closed once, as the close box does";
        // The program's own exit hook released its frame first (added later, run earlier).
        EXPECT_EQ(ReadFile(folder_ + "/exit-hook"), "none");
    }
}

TEST_F(WxApplicationTest, TheSessionsEndClosesTheProgramAndAnEmbeddedStartHasNoSplash) {
    ChildProcess child;
    ASSERT_EQ(child.Start(kFixture, {folder_, "logoff", "/Embedding"}), 0);
    EXPECT_EQ(Finish(child), 0);
    EXPECT_EQ(ReadFile(folder_ + "/ready"), "0");
    EXPECT_EQ(ReadFile(folder_ + "/closed"), "1");
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/exit-hook"));
}

TEST_F(WxApplicationTest, AMainWindowThatIsNotMadeEndsTheStartWithOneAfterTheExitHooks) {
    ChildProcess child;
    ASSERT_EQ(child.Start(kFixture, {folder_, "nowindow"}), 0);
    EXPECT_EQ(Finish(child), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/ready"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/exit-hook"));
}

}  // namespace
