#pragma once
// IdentityWriteQueue: identity rows changed in memory on their way to their stored form. The
// identity tables answer from memory; a change is queued under its table's lock and written
// later, in the order queued, by whichever thread writes the queue next:
// - the thread that made the change, once it holds no identity lock (IdentityLockGuard), unless
//   another thread is writing the queue at that moment;
// - a writer that must find the rows stored before it stores something that names their IDs:
//   an access-log row, a statistics slice, the close of the database. WriteQueued returns only
//   once every row queued before the call has been handed to its stored form.
// The stored form (DatabaseIDTableFile) adds each row to the database's open batch, which
// commits by itself; so nothing under an identity lock waits for the database, and a row reaches
// the batch before any row or record that names it.
//
// Locks: an identity table's lock comes before the queue's lock; the writers' lock comes before
// the queue's lock and before the database's, and is never held with an identity lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "engine/identity/identity_records.h"
#include "engine/storage/id_table_file.h"

namespace engine {

class IdentityWriteQueue {
  public:
    template <typename Row>
    void Add(std::shared_ptr<IDTableFile<Row>> file, uint32_t number, const Row& row) {
        std::lock_guard guard(lock_);
        queued_.push_back(Change<Row>{std::move(file), number, row});
        has_queued_.store(true, std::memory_order_release);
    }

    bool HasQueued() const { return has_queued_.load(std::memory_order_acquire); }

    // Writes every queued row through its file, waiting for a writer that is at work.
    void WriteQueued();
    // The same, unless another thread is writing the queue now (its pass, or the next, takes
    // what is queued).
    void TryWriteQueued();

  private:
    template <typename Row>
    struct Change {
        std::shared_ptr<IDTableFile<Row>> file;
        uint32_t number;
        Row row;
    };
    using Entry = std::variant<Change<RemoteRecord>, Change<MachineRecord>, Change<UserRecord>>;

    // The caller holds writer_.
    void WriteLocked();

    std::mutex writer_;
    std::vector<Entry> writing_;  // guarded by writer_
    std::mutex lock_;
    std::vector<Entry> queued_;  // guarded by lock_
    std::atomic<bool> has_queued_{false};
};

// The guard of an identity table's lock. It counts the identity locks its thread holds; when the
// thread lets go of its last one after it queued rows, it writes the queue (unless another thread
// is writing it), so rows reach their stored form soon without ever being written under an
// identity lock.
class IdentityLockGuard {
  public:
    IdentityLockGuard(std::recursive_mutex& lock, IdentityWriteQueue* queue)
        : lock_(lock), queue_(queue) {
        lock_.lock();
        ++held_;
    }
    ~IdentityLockGuard() {
        lock_.unlock();
        if (--held_ == 0 && queued_here_) {
            queued_here_ = false;
            if (queue_ != nullptr) queue_->TryWriteQueued();
        }
    }
    IdentityLockGuard(const IdentityLockGuard&) = delete;
    IdentityLockGuard& operator=(const IdentityLockGuard&) = delete;

    // A row was queued by this thread.
    static void NoteQueued() { queued_here_ = true; }
    // Whether this thread holds an identity table's lock.
    static bool Held() { return held_ > 0; }

  private:
    std::recursive_mutex& lock_;
    IdentityWriteQueue* queue_;
    static thread_local int held_;
    static thread_local bool queued_here_;
};

}  // namespace engine
