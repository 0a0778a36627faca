// Stress tests with an invariant, run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/event.h"
#include "platform/runtime/fake_clock.h"
#include "platform/runtime/live_threads.h"
#include "platform/runtime/message_queue.h"
#include "platform/runtime/thread.h"
#include "tests/platform/runtime/fake_clock_fixture.h"

namespace platform::runtime {
namespace {

constexpr int kThreads = 8;

// An auto-reset event used as a lock: if a set ever released two waiters, the plain counter would
// be raced (ThreadSanitizer) and come out short.
TEST(RuntimeRaceTest, auto_reset_event_releases_one_waiter_at_a_time) {
    constexpr int kRounds = 2000;
    Event token(ResetMode::kAuto, true);
    Event stop(ResetMode::kManual);
    long counter = 0;
    std::vector<Thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(Thread::Start([&] {
            for (int r = 0; r < kRounds; ++r) {
                // The stop event never fires; it only makes the waits use several objects.
                WaitResult result = WaitAny({&stop, &token}, kInfinite);
                ASSERT_TRUE(result.Signaled(1));
                ++counter;
                token.Set();
            }
        }));
    }
    for (Thread& t : threads) ASSERT_TRUE(t.Join());
    EXPECT_EQ(counter, long{kThreads} * kRounds);
    EXPECT_TRUE(token.IsSet());
}

// Producers post to one queue; every message arrives once, each producer's in its order, and
// the quit posted after all of them comes last.
TEST(RuntimeRaceTest, concurrent_posts_keep_each_senders_order) {
    constexpr int kPerProducer = 3000;
    Event ready(ResetMode::kManual);
    std::vector<int64_t> next(kThreads, 0);
    bool in_order = true;
    int64_t total = 0;
    ThreadId consumer_id = 0;
    Thread consumer = Thread::Start([&] {
        auto queue = MessageQueue::CreateForCurrentThread();
        consumer_id = CurrentThreadId();
        ready.Set();
        Message m;
        while (queue->Get(m) == GetStatus::kMessage) {
            const auto producer = static_cast<size_t>(m.wparam);
            if (m.lparam != next[producer]) in_order = false;
            next[producer] = m.lparam + 1;
            ++total;
        }
    });
    ready.Wait(kInfinite);

    std::vector<Thread> producers;
    for (int p = 0; p < kThreads; ++p) {
        producers.push_back(Thread::Start([&, p] {
            for (int64_t i = 0; i < kPerProducer; ++i) {
                ASSERT_TRUE(PostThreadMessage(consumer_id,
                                              {kUserMessage, static_cast<uint64_t>(p), i}));
            }
        }));
    }
    for (Thread& t : producers) ASSERT_TRUE(t.Join());
    ASSERT_TRUE(PostQuit(consumer_id));
    ASSERT_TRUE(consumer.Join());
    EXPECT_TRUE(in_order);
    EXPECT_EQ(total, int64_t{kThreads} * kPerProducer);
}

// Sleepers under a fake clock that another thread keeps moving: nobody wakes before its
// deadline and nobody is left behind.
TEST(RuntimeRaceTest, fake_clock_wakes_every_sleeper_at_or_after_its_deadline) {
    auto clock = std::make_shared<FakeClock>();
    ScopedClock scoped(clock);
    constexpr int kSleeps = 200;
    std::atomic<bool> early{false};
    std::atomic<int> done{0};
    std::vector<Thread> sleepers;
    for (int i = 0; i < kThreads; ++i) {
        sleepers.push_back(Thread::Start([&, i] {
            for (int s = 0; s < kSleeps; ++s) {
                const uint32_t ms = static_cast<uint32_t>(1 + (i * 7 + s) % 13);
                const int64_t start = clock->Monotonic();
                Sleep(ms);
                if (clock->Monotonic() < start + ms * kTicksPerMillisecond) early = true;
            }
            done.fetch_add(1);
        }));
    }
    while (done.load() < kThreads) {
        clock->AdvanceMilliseconds(1);
        std::this_thread::yield();
    }
    for (Thread& t : sleepers) ASSERT_TRUE(t.Join());
    EXPECT_FALSE(early.load());
}

// Threads start and end from several threads at once; the count always comes back to its base.
TEST(RuntimeRaceTest, live_thread_count_returns_to_base) {
    const int base = LiveThreadCount();
    std::vector<Thread> starters;
    for (int i = 0; i < kThreads; ++i) {
        starters.push_back(Thread::Start([] {
            for (int r = 0; r < 50; ++r) {
                Thread child = Thread::Start([] {});
                if (r % 2 == 0) {
                    child.Join();
                } else {
                    child.Detach();
                }
            }
        }));
    }
    for (Thread& t : starters) ASSERT_TRUE(t.Join());
    LiveThreadsAtMost gone(base);
    EXPECT_TRUE(Wait(gone, kInfinite));
    EXPECT_EQ(LiveThreadCount(), base);
}

}  // namespace
}  // namespace platform::runtime
