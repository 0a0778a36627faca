#pragma once
// The URL connection table: UrlConnection slots keyed by UrlKey. Evicting a session first
// hands its record on: its stream reference, when set, marks that StreamEntry inactive and is
// cleared; then the eviction hook runs (the access log's FlushSession, which writes the record
// unless it was written already); then the slot is reused. The hook runs under this table's
// lock, as every write of a session does, so that no row is written half updated; marking the
// stream takes the stream table's lock inside this one (the only two table locks held at once,
// always in this order).

#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/tables/crc32.h"
#include "engine/tables/lru_hash_table.h"
#include "engine/tables/stream_table.h"
#include "engine/tables/url_connection.h"

namespace engine {

struct UrlConnectionTableTraits {
    using Slot = UrlConnection;
    using Key = UrlKey;
    static uint32_t Hash(const UrlKey& key) { return Crc32(&key, sizeof key); }
    static bool Matches(const UrlConnection& slot, const UrlKey& key) {
        return std::memcmp(&slot, &key, sizeof key) == 0;
    }
    static UrlKey KeyOf(const UrlConnection& slot) { return slot.key; }
};

class UrlConnectionTable {
  public:
    using Table = LruHashTable<UrlConnectionTableTraits>;
    using EvictionHook = std::function<void(UrlConnection&)>;

    // `streams` is the stream table the sessions' stream references point into.
    explicit UrlConnectionTable(StreamTable& streams) : streams_(streams) {}

    bool Init(int32_t capacity);
    int32_t capacity() const;

    // Runs for every session whose slot is reused (never for a slot that held none).
    void SetEvictionHook(EvictionHook hook);

    class Locked {
      public:
        explicit Locked(UrlConnectionTable& table)
            : guard_(table.table_.lock()), owner_(table), table_(table.table_) {}
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

        // The session of the key made the most recently used, or -1.
        int32_t Find(const UrlKey& key);

        // Evicts the least recently used session and reuses its slot for the key, everything
        // else zero; -1 when the table has no slots.
        int32_t Insert(const UrlKey& key);

        UrlConnection& session(int32_t slot) { return table_.slot(slot); }

        // The list from the least recently used session on (the idle flush walks it).
        int32_t oldest() const { return table_.oldest(); }
        int32_t next(int32_t slot) const { return table_.slot(slot).next; }

      private:
        TableGuard guard_;
        UrlConnectionTable& owner_;
        Table& table_;
    };

  private:
    StreamTable& streams_;
    EvictionHook hook_;  // guarded by the table's lock
    Table table_;
};

}  // namespace engine
