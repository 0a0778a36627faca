#include "engine/tables/stream_table.h"

namespace engine {

bool StreamTable::Init(int32_t capacity) {
    TableGuard guard(table_.lock());
    return table_.Init(capacity);
}

int32_t StreamTable::capacity() const {
    TableGuard guard(table_.lock());
    return table_.capacity();
}

int32_t StreamTable::Locked::Find(const StreamKey& key) {
    const int32_t s = table_.SlotAt(table_.Find(key));
    if (s != Table::kNone) table_.Touch(s);
    return s;
}

int32_t StreamTable::Locked::FindOrInsert(const StreamKey& key) {
    int32_t s = Find(key);
    if (s != Table::kNone) return s;
    s = table_.TakeOldest(key);
    if (s == Table::kNone) return s;
    StreamEntry& e = table_.slot(s);
    e.address1 = key.address1;
    e.address2 = key.address2;
    e.type = 0;
    e.stream_kind = 0;
    e.active = 0;
    return s;
}

void StreamTable::MarkInactive(int32_t slot) {
    TableGuard guard(table_.lock());
    if (slot >= 0 && slot < table_.capacity()) table_.slot(slot).active = 0;
}

}  // namespace engine
