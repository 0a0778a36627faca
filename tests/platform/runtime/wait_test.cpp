#include "platform/runtime/waitable.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/runtime/event.h"
#include "platform/runtime/thread.h"
#include "tests/platform/runtime/fake_clock_fixture.h"

namespace platform::runtime {
namespace {

using WaitTest = FakeClockTest;

// The engine's loops: wait on the stop event with a time-out and act on the reason.
TEST_F(WaitTest, stop_plus_time_out_returns_the_reason) {
    Event stop(ResetMode::kManual);
    Event work(ResetMode::kAuto);

    // Time-out: nothing is set and the clock passes the deadline.
    {
        WaitResult result{WaitStatus::kSignaled, 99};
        Thread waiter = Thread::Start([&] { result = WaitAny({&stop, &work}, 5000); });
        clock_->WaitForSleepers(1);
        clock_->AdvanceMilliseconds(5000);
        ASSERT_TRUE(waiter.Join());
        EXPECT_TRUE(result.TimedOut());
    }
    // The second object fires while the first stays clear.
    {
        WaitResult result{WaitStatus::kTimedOut, 99};
        Thread waiter = Thread::Start([&] { result = WaitAny({&stop, &work}, 5000); });
        clock_->WaitForSleepers(1);
        work.Set();
        ASSERT_TRUE(waiter.Join());
        EXPECT_TRUE(result.Signaled(1));
        EXPECT_FALSE(work.IsSet()) << "an auto-reset event is consumed by the wait it ends";
    }
    // Stop set while waiting; it stays set for every later wait.
    {
        WaitResult result{WaitStatus::kTimedOut, 99};
        Thread waiter = Thread::Start([&] { result = WaitAny({&stop, &work}, 5000); });
        clock_->WaitForSleepers(1);
        stop.Set();
        ASSERT_TRUE(waiter.Join());
        EXPECT_TRUE(result.Signaled(0));
        EXPECT_TRUE(stop.IsSet());
        EXPECT_TRUE(WaitAny({&stop, &work}, 5000).Signaled(0));
    }
    EXPECT_EQ(clock_->SleeperCount(), 0u);
}

TEST_F(WaitTest, time_short_of_the_deadline_does_not_end_the_wait) {
    Event stop(ResetMode::kManual);
    Thread helper = Thread::Start([&] {
        clock_->WaitForSleepers(1);
        clock_->AdvanceMilliseconds(4999);
        // Had the wait timed out at 4999 ms, it would report the time-out, not the stop.
        stop.Set();
    });
    EXPECT_TRUE(WaitAny({&stop}, 5000).Signaled(0));
    ASSERT_TRUE(helper.Join());
}

TEST_F(WaitTest, first_signaled_object_in_list_order_wins) {
    Event a(ResetMode::kAuto, true);
    Event b(ResetMode::kManual, true);
    Event c(ResetMode::kAuto, true);

    EXPECT_TRUE(WaitAny({&b, &a, &c}, 0).Signaled(0));
    EXPECT_TRUE(b.IsSet()) << "a manual-reset event stays set";
    EXPECT_TRUE(WaitAny({&c, &a}, 0).Signaled(0));
    EXPECT_FALSE(c.IsSet());
    EXPECT_TRUE(a.IsSet()) << "only the object that ended the wait is consumed";
}

TEST_F(WaitTest, zero_time_out_only_checks) {
    Event e(ResetMode::kAuto);
    EXPECT_TRUE(WaitAny({&e}, 0).TimedOut());
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.Wait(0));
    EXPECT_EQ(clock_->SleeperCount(), 0u);
}

TEST_F(WaitTest, reset_clears_a_manual_event) {
    Event e(ResetMode::kManual, true);
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));
}

TEST_F(WaitTest, auto_reset_event_releases_one_waiter_per_set) {
    Event gate(ResetMode::kAuto);
    Event returned(ResetMode::kAuto);
    std::atomic<int> released{0};
    auto body = [&] {
        gate.Wait(kInfinite);
        released.fetch_add(1);
        returned.Set();
    };
    Thread first = Thread::Start(body);
    Thread second = Thread::Start(body);

    gate.Set();
    ASSERT_TRUE(returned.Wait(kInfinite));
    gate.Set();
    ASSERT_TRUE(returned.Wait(kInfinite));
    ASSERT_TRUE(first.Join());
    ASSERT_TRUE(second.Join());
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(gate.IsSet()) << "each set was consumed by one waiter";
}

TEST_F(WaitTest, manual_reset_event_releases_every_waiter) {
    Event stop(ResetMode::kManual);
    std::atomic<int> stopped{0};
    Thread threads[4];
    for (Thread& t : threads) {
        t = Thread::Start([&] {
            if (SleepOrStop(stop, 60'000)) stopped.fetch_add(1);
        });
    }
    clock_->WaitForSleepers(4);
    stop.Set();
    for (Thread& t : threads) ASSERT_TRUE(t.Join());
    EXPECT_EQ(stopped.load(), 4);
}

TEST_F(WaitTest, sleep_ends_when_the_clock_passes_it) {
    Event stop(ResetMode::kManual);
    bool stopped = true;
    int64_t woke_at = 0;
    Thread sleeper = Thread::Start([&] {
        Sleep(1000);
        stopped = SleepOrStop(stop, 1000);
        woke_at = clock_->Monotonic();
    });
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(1000);
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(1500);
    ASSERT_TRUE(sleeper.Join());
    EXPECT_FALSE(stopped);
    EXPECT_EQ(woke_at, 2500 * kTicksPerMillisecond);
}

// The real clock's waits end too (how long they take is not checked).
TEST(RealClockWaitTest, time_out_ends_under_the_real_clock) {
    Event stop(ResetMode::kManual);
    EXPECT_TRUE(WaitAny({&stop}, 2).TimedOut());
    EXPECT_FALSE(SleepOrStop(stop, 1));
    Sleep(1);
    stop.Set();
    EXPECT_TRUE(SleepOrStop(stop, 60'000));
}

}  // namespace
}  // namespace platform::runtime
