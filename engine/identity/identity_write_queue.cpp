#include "engine/identity/identity_write_queue.h"

namespace engine {

thread_local int IdentityLockGuard::held_ = 0;
thread_local bool IdentityLockGuard::queued_here_ = false;

void IdentityWriteQueue::WriteQueued() {
    std::lock_guard writer(writer_);
    WriteLocked();
}

void IdentityWriteQueue::TryWriteQueued() {
    std::unique_lock writer(writer_, std::try_to_lock);
    if (writer.owns_lock()) WriteLocked();
}

void IdentityWriteQueue::WriteLocked() {
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (queued_.empty()) {
                has_queued_.store(false, std::memory_order_release);
                return;
            }
            writing_.swap(queued_);
        }
        // A failed write is the file's to log; the row stays in memory.
        for (Entry& entry : writing_) {
            std::visit([](auto& change) { change.file->Write(change.number, change.row); },
                       entry);
        }
        writing_.clear();
    }
}

}  // namespace engine
