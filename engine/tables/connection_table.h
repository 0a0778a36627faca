#pragma once
// The connection table: ConnectionEntry slots keyed by ConnectionKey. The engine has one, and
// every PreloadCache one of its own; the engine's list of them (connection_table_list.h) is what
// the statistics update walks.
//
// Everything that reads or changes entries does it through a Locked access, which holds the
// table's lock for its lifetime: the decoder for the steps of one frame, the statistics update
// while it reads and resets the counters, so no count is lost between the two.
//
// The table's size costs no volume: a slot reused while its entry holds volume the statistics
// file has not got (CountsInSlice) first puts the entry aside, among the retired entries, which
// the next statistics update writes into the current slice with the others. They have room of a
// fixed size, half the table's (64 to 16384 entries); the decoder asks for an update once half
// of it is taken and waits for it past three quarters (retired_entries.h), so only an unusual
// burst of evictions from other threads could fill it: an entry that finds it full is counted as
// lost, and the update logs the count.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/tables/connection_entry.h"
#include "engine/tables/crc32.h"
#include "engine/tables/lru_hash_table.h"

namespace engine {

struct ConnectionTableTraits {
    using Slot = ConnectionEntry;
    using Key = ConnectionKey;

    // The hash takes the key's length from the key being hashed, the comparison from the slot.
    static uint32_t Hash(const ConnectionKey& key) {
        return Crc32(&key, ConnectionKeySize(key.kind, key.service_port));
    }
    static bool Matches(const ConnectionEntry& slot, const ConnectionKey& key) {
        return std::memcmp(&slot, &key, ConnectionKeySize(slot.kind, slot.service_port)) == 0;
    }
    static ConnectionKey KeyOf(const ConnectionEntry& slot) { return KeyOfEntry(slot); }
};

class ConnectionTable {
  public:
    using Table = LruHashTable<ConnectionTableTraits>;

    // Allocates `capacity` slots (see table_sizes.h) and the room of the retired entries; false
    // when the memory cannot be had, and the table then stores nothing.
    bool Init(int32_t capacity);

    struct FindResult {
        int32_t slot;   // -1 when the table has no slots
        bool inserted;  // a slot was (re)used for the key
    };

    class Locked {
      public:
        explicit Locked(ConnectionTable& table)
            : guard_(table.table_.lock()), owner_(table), table_(table.table_) {}
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

        // The slot holding the key, or -1; the list is left as it is.
        int32_t Find(const ConnectionKey& key) const { return table_.SlotAt(table_.Find(key)); }

        // The decoder's and the event writers' step: a found entry becomes the most recently
        // used; a missing one, or any when `start_afresh` is set (a SYN without ACK, a console
        // login, a new site on a kept connection), takes the least recently used slot, which
        // gets the key, the type set to the kind and every other field zero. A fresh entry for a
        // key already present takes over the key's index; the older entry keeps what it counted
        // until its slot is reused.
        FindResult FindOrInsert(const ConnectionKey& key, bool start_afresh = false);

        // Takes the least recently used slot for the key, as FindOrInsert does on a miss; its
        // entry is retired first when it holds volume of the current slice.
        int32_t Insert(const ConnectionKey& key);

        void Touch(int32_t slot) { table_.Touch(slot); }

        ConnectionEntry& entry(int32_t slot) { return table_.slot(slot); }
        int32_t capacity() const { return table_.capacity(); }

        // Hands every retired entry to `take`, oldest first, and empties their room; the number
        // of entries lost for want of room since the last call through `lost`.
        template <typename Take>
        void TakeRetired(Take&& take, uint32_t* lost) {
            for (int32_t i = 0; i < owner_.retired_used_; ++i) take(owner_.retired_[i]);
            owner_.retired_used_ = 0;
            owner_.retired_count_.store(0, std::memory_order_relaxed);
            owner_.update_asked_.store(false, std::memory_order_relaxed);
            if (lost != nullptr) *lost = owner_.retired_lost_;
            owner_.retired_lost_ = 0;
            owner_.retired_taken_.notify_all();
        }

        // Lets the table's lock go for its lifetime, for calls that take locks ordered before a
        // table lock (an identity table's). A slot found before must be checked again after it:
        // another thread may have reused it meanwhile.
        class Released {
          public:
            explicit Released(Locked& locked) : locked_(locked) { locked_.guard_.unlock(); }
            ~Released() { locked_.guard_.lock(); }
            Released(const Released&) = delete;
            Released& operator=(const Released&) = delete;

          private:
            Locked& locked_;
        };

      private:
        friend class ConnectionTable;

        std::unique_lock<TableLock> guard_;
        ConnectionTable& owner_;
        Table& table_;
    };

    int32_t capacity() const;

    // ---- The retired entries, read without the lock.
    int32_t RetiredCount() const { return retired_count_.load(std::memory_order_relaxed); }
    int32_t RetiredRoom() const { return retired_room_; }
    // True for the first caller since the retired entries were last taken: it asks for the
    // update that takes them.
    bool AskForUpdate() { return !update_asked_.exchange(true, std::memory_order_relaxed); }
    // The ask could not be made: the next caller asks again.
    void ForgetAsk() { update_asked_.store(false, std::memory_order_relaxed); }
    // Waits until the retired entries are taken or `timeout` has passed; true when fewer than
    // `count` wait then.
    bool WaitRetiredBelow(int32_t count, std::chrono::milliseconds timeout);

  private:
    // The caller holds the lock.
    void Retire(const ConnectionEntry& entry);

    Table table_;
    std::unique_ptr<ConnectionEntry[]> retired_;  // guarded by the lock
    int32_t retired_room_ = 0;
    int32_t retired_used_ = 0;                    // guarded by the lock
    uint32_t retired_lost_ = 0;                   // guarded by the lock
    std::atomic<int32_t> retired_count_{0};       // retired_used_, for readers without the lock
    std::atomic<bool> update_asked_{false};
    std::condition_variable retired_taken_;
};

}  // namespace engine
