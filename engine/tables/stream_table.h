#pragma once
// The stream table: media streams (RTSP, MMS, VDOLive, RealAudio) by the two addresses of their
// connection, so that UDP frames between those addresses are typed as the stream. An access-log
// session keeps the slot number of its stream and marks it inactive when it is evicted.

#include <cstdint>
#include <cstring>

#include "engine/tables/crc32.h"
#include "engine/tables/lru_hash_table.h"

namespace engine {

struct [[gnu::packed]] StreamKey {
    uint32_t address1;  // the connection entry's first end, memory form
    uint32_t address2;
};

struct [[gnu::packed]] StreamEntry {
    uint32_t address1;
    uint32_t address2;
    uint16_t type;         // always 10
    uint16_t stream_kind;  // the subtype of the stream's frames
    uint8_t active;
    int32_t prev;
    int32_t next;
};
static_assert(sizeof(StreamKey) == 8);
static_assert(sizeof(StreamEntry) == 21);

struct StreamTableTraits {
    using Slot = StreamEntry;
    using Key = StreamKey;
    static uint32_t Hash(const StreamKey& key) { return Crc32(&key, sizeof key); }
    static bool Matches(const StreamEntry& slot, const StreamKey& key) {
        return std::memcmp(&slot, &key, sizeof key) == 0;
    }
    static StreamKey KeyOf(const StreamEntry& slot) { return {slot.address1, slot.address2}; }
};

class StreamTable {
  public:
    using Table = LruHashTable<StreamTableTraits>;

    bool Init(int32_t capacity);
    int32_t capacity() const;

    class Locked {
      public:
        explicit Locked(StreamTable& table) : guard_(table.table_.lock()), table_(table.table_) {}
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

        // The stream of these addresses made the most recently used, or -1.
        int32_t Find(const StreamKey& key);
        // As Find; a missing stream takes the least recently used slot, zeroed but for its key.
        // -1 only when the table has no slots.
        int32_t FindOrInsert(const StreamKey& key);

        StreamEntry& entry(int32_t slot) { return table_.slot(slot); }

      private:
        TableGuard guard_;
        Table& table_;
    };

    // Clears the active flag of a slot; slot numbers outside the table are ignored.
    void MarkInactive(int32_t slot);

  private:
    Table table_;
};

}  // namespace engine
