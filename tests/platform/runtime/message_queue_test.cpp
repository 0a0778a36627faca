#include "platform/runtime/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/runtime/event.h"
#include "tests/platform/runtime/fake_clock_fixture.h"

namespace platform::runtime {
namespace {

using MessageQueueTest = FakeClockTest;

constexpr uint32_t kMinuteMessage = kUserMessage + 2;

// A thread that creates its queue, says so, and collects messages until the quit.
struct Receiver {
    Event ready{ResetMode::kManual};
    std::vector<Message> received;
    GetStatus last = GetStatus::kMessage;
    Thread thread;

    void Start(uint32_t timeout_ms = kInfinite) {
        thread = Thread::Start([this, timeout_ms] {
            auto queue = MessageQueue::CreateForCurrentThread();
            ready.Set();
            Message m;
            while ((last = queue->Get(m, timeout_ms)) == GetStatus::kMessage) {
                received.push_back(m);
            }
        });
        ready.Wait(kInfinite);
    }
};

TEST_F(MessageQueueTest, messages_posted_before_quit_arrive_first_in_order) {
    Receiver receiver;
    receiver.Start();
    const std::vector<Message> sent = {
        {kMinuteMessage, 0, 0},
        {kUserMessage, std::numeric_limits<uint64_t>::max(), std::numeric_limits<int64_t>::min()},
        {kMinuteMessage, 1, -1},
        {kUserMessage + 7, 0x1122334455667788u, 0x7FFFFFFFFFFFFFFF},
    };
    for (const Message& m : sent) ASSERT_TRUE(PostThreadMessage(receiver.thread.Id(), m));
    ASSERT_TRUE(PostQuit(receiver.thread.Id()));
    ASSERT_TRUE(receiver.thread.Join());

    EXPECT_EQ(receiver.last, GetStatus::kQuit);
    EXPECT_EQ(receiver.received, sent);
}

TEST_F(MessageQueueTest, posting_to_a_thread_without_a_queue_fails) {
    const Message m{kMinuteMessage, 0, 0};
    EXPECT_FALSE(PostThreadMessage(0, m));
    EXPECT_FALSE(PostThreadMessage(CurrentThreadId(), m));

    // A thread that has not created its queue yet.
    Thread later = Thread::Start([] { MessageQueue::CreateForCurrentThread(); },
                                 StartMode::kSuspended);
    EXPECT_FALSE(PostThreadMessage(later.Id(), m));
    EXPECT_FALSE(PostQuit(later.Id()));
    later.Resume();
    ASSERT_TRUE(later.Join());
    // ... and one whose queue has gone with it.
    EXPECT_FALSE(PostThreadMessage(later.Id(), m));

    {
        auto queue = MessageQueue::CreateForCurrentThread();
        ASSERT_NE(queue, nullptr);
        EXPECT_EQ(queue->Owner(), CurrentThreadId());
        EXPECT_EQ(MessageQueue::CreateForCurrentThread(), nullptr) << "one queue per thread";
        EXPECT_TRUE(PostThreadMessage(CurrentThreadId(), m));
    }
    EXPECT_FALSE(PostThreadMessage(CurrentThreadId(), m));
}

TEST_F(MessageQueueTest, timed_get_ends_under_the_clock_or_on_a_post) {
    auto queue = MessageQueue::CreateForCurrentThread();
    const ThreadId self = CurrentThreadId();
    Message m;
    EXPECT_EQ(queue->Get(m, 0), GetStatus::kTimedOut);

    Thread helper = Thread::Start([&] {
        clock_->WaitForSleepers(1);
        clock_->AdvanceMilliseconds(1000);
        clock_->WaitForSleepers(1);
        PostThreadMessage(self, {kMinuteMessage, 5, 6});
    });
    EXPECT_EQ(queue->Get(m, 1000), GetStatus::kTimedOut);
    EXPECT_EQ(queue->Get(m, 1000), GetStatus::kMessage);
    EXPECT_EQ(m, (Message{kMinuteMessage, 5, 6}));
    ASSERT_TRUE(helper.Join());
    EXPECT_FALSE(queue->TryGet(m));
}

// The resolving loop's form: wait on the stop event and the queue at once.
TEST_F(MessageQueueTest, queue_and_stop_event_waited_together) {
    auto queue = MessageQueue::CreateForCurrentThread();
    Event stop(ResetMode::kManual);

    EXPECT_TRUE(WaitAny({&stop, queue.get()}, 0).TimedOut());
    ASSERT_TRUE(PostThreadMessage(CurrentThreadId(), {kMinuteMessage, 0, 0}));
    EXPECT_TRUE(WaitAny({&stop, queue.get()}, 0).Signaled(1));
    EXPECT_TRUE(WaitAny({&stop, queue.get()}, 0).Signaled(1)) << "waiting takes no message";
    stop.Set();
    EXPECT_TRUE(WaitAny({&stop, queue.get()}, 0).Signaled(0));
    Message m;
    EXPECT_TRUE(queue->TryGet(m));
    EXPECT_EQ(m.id, kMinuteMessage);
}

}  // namespace
}  // namespace platform::runtime
