// Threads post messages and call functions on the GUI thread at once: every message arrives
// once and in its sender's order, and every call runs once and is answered once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/event_loop.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

constexpr int kThreads = 6;
constexpr int kMessages = 2000;
constexpr int kCallEvery = 50;

std::vector<std::vector<int>> g_arrived;  // per sender, the sequence numbers in arrival order

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_USER) {
        g_arrived[wparam].push_back(static_cast<int>(lparam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

class GuiThreadRaceTest : public test_support::HeadlessUiTest {};

TEST_F(GuiThreadRaceTest, PostsAndCallsFromManyThreadsArriveOnceInOrder) {
    WNDCLASS wc;
    wc.lpfnWndProc = CountingProc;
    wc.lpszClassName = "Vtl-Test-Counting";
    RegisterClass(wc);
    HWND hwnd = CreateWindow("Vtl-Test-Counting", "", 0, 0, 0, 1, 1, nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    g_arrived.assign(kThreads, {});

    std::vector<int> calls_run(kThreads, 0);  // written on the GUI thread only
    std::atomic<int> answered{0};
    std::atomic<int> finished{0};
    std::atomic<int> wrong_answers{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            int my_calls = 0;
            for (int i = 0; i < kMessages; ++i) {
                if (!PostMessage(hwnd, WM_USER, static_cast<WPARAM>(t), i)) wrong_answers++;
                if (i % kCallEvery == 0) {
                    int runs = 0;
                    const bool ran = CallOnGuiThread([&] {
                        ++runs;
                        ++calls_run[static_cast<std::size_t>(t)];
                    });
                    // The call ran exactly once before it was answered.
                    if (!ran || runs != 1) wrong_answers++;
                    ++my_calls;
                    answered++;
                }
            }
            finished++;
        });
    }
    ASSERT_TRUE(RunLoopUntil([&] {
        if (finished.load() != kThreads) return false;
        for (const auto& seen : g_arrived) {
            if (seen.size() < kMessages) return false;
        }
        return true;
    }));
    for (auto& s : senders) s.join();
    host_.RunUntilIdle();

    EXPECT_EQ(wrong_answers.load(), 0);
    EXPECT_EQ(answered.load(), kThreads * (kMessages / kCallEvery));
    for (int t = 0; t < kThreads; ++t) {
        const auto& seen = g_arrived[static_cast<std::size_t>(t)];
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(kMessages)) << "sender " << t;
        for (int i = 0; i < kMessages; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i) << "sender " << t;
        EXPECT_EQ(calls_run[static_cast<std::size_t>(t)], kMessages / kCallEvery);
    }
}

}  // namespace
}  // namespace platform::ui
