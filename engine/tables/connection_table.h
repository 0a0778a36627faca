#pragma once
// The connection table: ConnectionEntry slots keyed by ConnectionKey. The engine has one, and
// every PreloadCache one of its own; the engine's list of them (connection_table_list.h) is what
// the statistics update walks.
//
// Everything that reads or changes entries does it through a Locked access, which holds the
// table's lock for its lifetime: the decoder for one find-or-insert and the update of what it
// found, the statistics update while it reads and resets the counters, so no count is lost
// between the two.

#include <cstdint>
#include <cstring>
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

    // Allocates `capacity` slots (see table_sizes.h); false when the memory cannot be had, and
    // the table then stores nothing.
    bool Init(int32_t capacity);

    struct FindResult {
        int32_t slot;   // -1 when the table has no slots
        bool inserted;  // a slot was (re)used for the key
    };

    class Locked {
      public:
        explicit Locked(ConnectionTable& table)
            : guard_(table.table_.lock()), table_(table.table_) {}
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

        // Takes the least recently used slot for the key, as FindOrInsert does on a miss.
        int32_t Insert(const ConnectionKey& key);

        void Touch(int32_t slot) { table_.Touch(slot); }

        ConnectionEntry& entry(int32_t slot) { return table_.slot(slot); }
        int32_t capacity() const { return table_.capacity(); }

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
        std::unique_lock<TableLock> guard_;
        Table& table_;
    };

    int32_t capacity() const;

  private:
    Table table_;
};

}  // namespace engine
