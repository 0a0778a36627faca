#include "platform/runtime/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "platform/runtime/event.h"
#include "platform/runtime/live_threads.h"
#include "tests/platform/runtime/fake_clock_fixture.h"

namespace platform::runtime {
namespace {

using ThreadTest = FakeClockTest;

TEST_F(ThreadTest, suspended_thread_runs_only_after_resume) {
    int seen = 0;
    int value = 0;  // written before Resume without a lock: the gate orders it before the body
    Thread t = Thread::Start([&] { seen = value; }, StartMode::kSuspended);
    ASSERT_TRUE(t.Valid());
    EXPECT_FALSE(t.HasEnded());
    value = 42;
    t.Resume();
    ASSERT_TRUE(t.Join());
    EXPECT_EQ(seen, 42);
}

TEST_F(ThreadTest, thread_never_resumed_ends_without_running_when_given_up) {
    const int base = LiveThreadCount();
    std::atomic<bool> ran{false};
    {
        Thread t = Thread::Start([&] { ran = true; }, StartMode::kSuspended);
        EXPECT_EQ(LiveThreadCount(), base + 1);
    }
    LiveThreadsAtMost gone(base);
    ASSERT_TRUE(Wait(gone, kInfinite));
    EXPECT_FALSE(ran.load());
}

TEST_F(ThreadTest, identities_are_distinct_and_seen_from_inside) {
    std::set<ThreadId> ids{CurrentThreadId()};
    ThreadId inside[3] = {};
    Thread threads[3];
    for (int i = 0; i < 3; ++i) {
        threads[i] = Thread::Start([&inside, i] { inside[i] = CurrentThreadId(); });
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(threads[i].Join());
        EXPECT_EQ(inside[i], threads[i].Id());
        EXPECT_NE(inside[i], 0u);
        ids.insert(inside[i]);
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(CurrentThreadId(), CurrentThreadId());
    EXPECT_EQ(Thread().Id(), 0u);
}

TEST_F(ThreadTest, join_times_out_under_the_clock_then_succeeds) {
    Event release(ResetMode::kManual);
    Thread worker = Thread::Start([&] { release.Wait(kInfinite); });

    bool joined = true;
    Thread joiner = Thread::Start([&] { joined = worker.Join(15000); });
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(15000);
    ASSERT_TRUE(joiner.Join());
    EXPECT_FALSE(joined);
    EXPECT_FALSE(worker.HasEnded());

    release.Set();
    EXPECT_TRUE(worker.Join());
    EXPECT_TRUE(worker.HasEnded());
}

TEST_F(ThreadTest, thread_end_is_waitable_beside_a_stop_event) {
    Event stop(ResetMode::kManual);
    Thread worker = Thread::Start([] {});
    EXPECT_TRUE(WaitAny({&stop, &worker.Ended()}, kInfinite).Signaled(1));
    EXPECT_TRUE(worker.Join(0));
}

// The shutdown's wait: the count of started threads falls back to where it was.
TEST_F(ThreadTest, live_thread_count_reaching_its_base_signals) {
    const int base = LiveThreadCount();
    Event release(ResetMode::kManual);
    Thread threads[3];
    for (Thread& t : threads) t = Thread::Start([&] { release.Wait(kInfinite); });
    EXPECT_EQ(LiveThreadCount(), base + 3);

    LiveThreadsAtMost gone(base);
    LiveThreadsAtMost all_but_one(base + 1);
    EXPECT_FALSE(Wait(gone, 0));
    EXPECT_FALSE(Wait(all_but_one, 0));

    release.Set();
    // Detached threads count until they end, as joined ones do.
    threads[0].Detach();
    EXPECT_TRUE(Wait(gone, kInfinite));
    EXPECT_EQ(LiveThreadCount(), base);
    EXPECT_TRUE(Wait(all_but_one, 0));
}

TEST_F(ThreadTest, threads_that_do_not_end_in_time_are_abandoned) {
    const int base = LiveThreadCount();
    Event release(ResetMode::kManual);
    Thread stuck = Thread::Start([&] { release.Wait(kInfinite); });

    LiveThreadsAtMost gone(base);
    bool ended_in_time = true;
    Thread stopper = Thread::Start([&] { ended_in_time = Wait(gone, 5000); });
    clock_->WaitForSleepers(1);
    clock_->AdvanceMilliseconds(5000);
    ASSERT_TRUE(stopper.Join());
    EXPECT_FALSE(ended_in_time);

    stuck.Detach();
    EXPECT_FALSE(stuck.Valid());
    release.Set();  // the abandoned thread still counts itself out when it ends
    EXPECT_TRUE(Wait(gone, kInfinite));
}

}  // namespace
}  // namespace platform::runtime
