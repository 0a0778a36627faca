// The single-instance socket between two processes: a second process finds a running program by
// its main window class, brings it to the front, asks it to close and waits for its end; a peer
// of another user is refused.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/fs/machine_root.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/headless_host.h"
#include "platform/ui/wx/application.h"
#include "platform/ui/wx/single_instance.h"
#include "tests/support/machine_root.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

constexpr const char* kClass = "zelt_vantrel_vtlmain";

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The running program: registers the class, notes a raise in a file, closes on request (its
// exit hook writes a file of its own), and ends after its loop.
pid_t StartProgram(const std::string& folder) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int code = 1;
    {
        HeadlessHost host;
        InstanceRegistration registration(
            kClass, {[&] { std::ofstream(folder + "/raised") << "1"; }, [] { PostQuitMessage(0); }});
        if (registration.Registered()) {
            std::ofstream(folder + "/registered") << "1";
            code = RunMessageLoop();
            std::ofstream(folder + "/exit-hook") << "1";
        }
    }
    ::_exit(code);
}

class SingleInstanceTest : public test_support::MachineRootTest {};

TEST_F(SingleInstanceTest, ASecondStartFindsRaisesClosesAndWaitsForTheFirst) {
    const std::string folder = machine_root_.Root();
    InstanceClient none;
    EXPECT_FALSE(none.Find(kClass));
    const pid_t pid = StartProgram(folder);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder + "/registered"); }));

    // A second registration of the same class is refused while the first lives.
    InstanceRegistration second(kClass, {});
    EXPECT_FALSE(second.Registered());

    InstanceClient client;
    ASSERT_TRUE(client.Find(kClass));
    ASSERT_TRUE(client.AskToFront());
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(folder + "/raised"); }));
    EXPECT_FALSE(client.WaitForEnd(50));
    ASSERT_TRUE(client.AskToClose());
    EXPECT_TRUE(client.WaitForEnd(20000));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/exit-hook"));
    EXPECT_FALSE(std::filesystem::exists(InstancePath(kClass)));
    InstanceClient after;
    EXPECT_FALSE(after.Find(kClass));
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsRefused) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = machine_root_.Root();
    bool closed = false;
    HeadlessHost host;
    InstanceRegistration registration(kClass, {[] {}, [&] { closed = true; }});
    ASSERT_TRUE(registration.Registered());
    // Let the other user reach the socket at all: the refusal must come from the check.
    for (std::filesystem::path p = InstancePath(kClass); p != std::filesystem::path(folder).parent_path();
         p = p.parent_path()) {
        ::chmod(p.c_str(), std::filesystem::is_directory(p) ? 0755 : 0777);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        InstanceClient client;
        // Not found (the program is another user's), and a close asked anyway is not answered.
        const bool found = client.Find(kClass);
        const bool closed_by_peer = client.AskToClose();
        ::_exit(found || closed_by_peer ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    RunLoopUntil([] { return true; });
    DispatchPosted();
    EXPECT_FALSE(closed);
}

// SIGTERM closes the program as its close button does, and its exit hooks run.
TEST_F(SingleInstanceTest, TerminationClosesTheMainWindowAndRunsTheExitHooks) {
    const std::string folder = machine_root_.Root();
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 1;
        {
            HeadlessHost host;
            Application app("Vantrel Software", "vtl", "Vantrel");
            app.AddExitHook([&] { std::ofstream(folder + "/exit-hook") << "1"; });
            app.SetCloseMainWindow([&] {
                std::ofstream(folder + "/closed") << "1";
                PostQuitMessage(0);
            });
            if (app.HandleTerminationSignal()) {
                app.AddStartHook([&] {
                    std::ofstream(folder + "/ready") << "1";
                    return true;
                });
                code = app.Run();
            }
        }
        ::_exit(code);
    }
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(folder + "/ready"); }));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/closed"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/exit-hook"));
}

}  // namespace
}  // namespace platform::ui
