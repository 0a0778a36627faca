// The GUI thread's loop under the headless host: nested loops and quit requests, the idle hook,
// work posted and called from other threads.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

class EventLoopTest : public test_support::HeadlessUiTest {};

TEST_F(EventLoopTest, ANestedLoopRunsUntilItsConditionHolds) {
    HWND hwnd = CreateRecorder(10, 10);
    bool done = false;
    PostToGuiThread([&] { PostMessage(hwnd, WM_USER, 1, 0); });
    PostToGuiThread([&] { PostToGuiThread([&] { done = true; }); });
    EXPECT_TRUE(RunLoopUntil([&] { return done; }));
    EXPECT_EQ(test_support::MessagesOf(hwnd).back().message, WM_USER);
}

TEST_F(EventLoopTest, AQuitRequestEndsTheNestedLoopAndReachesTheOuterOne) {
    std::vector<std::string> steps;
    PostToGuiThread([&] {
        steps.push_back("outer work");
        const bool finished = RunLoopUntil([] { return false; });
        steps.push_back(finished ? "nested done" : "nested quit");
    });
    PostToGuiThread([&] {
        steps.push_back("quit asked");
        PostQuitMessage(7);
    });
    EXPECT_EQ(RunMessageLoop(), 7);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer work", "quit asked", "nested quit"}));
}

TEST_F(EventLoopTest, TheIdleHookRunsWhileItAsksForMore) {
    std::vector<int> counts;
    SetIdleHook([&](int count) {
        counts.push_back(count);
        return count < 2;
    });
    host_.RunUntilIdle();
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    // Work resets the count.
    counts.clear();
    PostToGuiThread([] {});
    host_.RunUntilIdle();
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    SetIdleHook(nullptr);
}

TEST_F(EventLoopTest, OtherThreadsPostAndCallIntoTheGuiThread) {
    HWND hwnd = CreateRecorder(10, 10);
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<bool> called_on_gui{false};
    std::atomic<bool> finished{false};
    LRESULT sent = -1;
    std::thread worker([&] {
        EXPECT_FALSE(IsGuiThread());
        PostMessage(hwnd, WM_USER + 1, 0, 0);
        EXPECT_TRUE(CallOnGuiThread([&] { called_on_gui = std::this_thread::get_id() == gui; }));
        // SendMessage from another thread is carried over and waits for the answer.
        sent = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
        finished = true;
    });
    SetWindowText(hwnd, "four");
    EXPECT_TRUE(RunLoopUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(called_on_gui);
    EXPECT_EQ(sent, 4);
    // On the GUI thread a call runs at once.
    bool ran = false;
    EXPECT_TRUE(CallOnGuiThread([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(EventLoopWithoutHost, NothingRunsAndCallersAreNotLeftWaiting) {
    EXPECT_FALSE(PostToGuiThread([] {}));
    EXPECT_FALSE(CallOnGuiThread([] {}));
    std::atomic<bool> answered{false};
    bool result = true;
    std::thread caller;
    {
        HeadlessHost host;
        caller = std::thread([&] {
            result = CallOnGuiThread([] {});
            answered = true;
        });
        // The host goes without running the call: the caller is released, whether its call
        // was queued already or came too late.
    }
    caller.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace platform::ui
