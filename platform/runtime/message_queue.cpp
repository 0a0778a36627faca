#include "platform/runtime/message_queue.h"

#include <mutex>
#include <unordered_map>

namespace platform::runtime {
namespace {

// Lock order: the registry, then a queue's mutex_. A queue leaves the registry before it is
// destroyed, so a post never reaches a queue being torn down.
struct Registry {
    std::mutex mutex;
    std::unordered_map<ThreadId, MessageQueue*> queues;
};
Registry& TheRegistry() {
    static auto* registry = new Registry;  // never destroyed: abandoned threads may still post
    return *registry;
}

}  // namespace

std::unique_ptr<MessageQueue> MessageQueue::CreateForCurrentThread() {
    const ThreadId self = CurrentThreadId();
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (registry.queues.count(self) != 0) return nullptr;
    std::unique_ptr<MessageQueue> queue(new MessageQueue(self));
    registry.queues.emplace(self, queue.get());
    return queue;
}

MessageQueue::MessageQueue(ThreadId owner) : owner_(owner) {}

MessageQueue::~MessageQueue() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.queues.erase(owner_);
}

void MessageQueue::PushLocked(const Message& message) {
    messages_.push_back(message);
    WakeWaitersLocked();
}

bool MessageQueue::TryGet(Message& out) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (messages_.empty()) return false;
    out = messages_.front();
    messages_.pop_front();
    return true;
}

GetStatus MessageQueue::Get(Message& out, uint32_t timeout_ms) {
    // Only the owner takes messages, so once the wait has seen one it is there to take.
    while (!TryGet(out)) {
        if (!Wait(*this, timeout_ms)) return GetStatus::kTimedOut;
    }
    return out.id == kQuitMessage ? GetStatus::kQuit : GetStatus::kMessage;
}

bool PostThreadMessage(ThreadId thread, const Message& message) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    const auto it = registry.queues.find(thread);
    if (it == registry.queues.end()) return false;
    std::lock_guard<std::mutex> queue_guard(it->second->mutex_);
    it->second->PushLocked(message);
    return true;
}

bool PostQuit(ThreadId thread) { return PostThreadMessage(thread, Message{kQuitMessage, 0, 0}); }

}  // namespace platform::runtime
