#include "engine/tables/connection_table.h"

namespace engine {

bool ConnectionTable::Init(int32_t capacity) {
    TableGuard guard(table_.lock());
    return table_.Init(capacity);
}

int32_t ConnectionTable::capacity() const {
    TableGuard guard(table_.lock());
    return table_.capacity();
}

int32_t ConnectionTable::Locked::Insert(const ConnectionKey& key) {
    const int32_t s = table_.TakeOldest(key);
    if (s == Table::kNone) return s;
    ConnectionEntry& e = table_.slot(s);
    const int32_t prev = e.prev;
    const int32_t next = e.next;
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    std::memcpy(static_cast<void*>(&e), &key, sizeof key);
    e.type = key.kind;
    e.prev = prev;
    e.next = next;
    return s;
}

ConnectionTable::FindResult ConnectionTable::Locked::FindOrInsert(const ConnectionKey& key,
                                                                  bool start_afresh) {
    if (!start_afresh) {
        const int32_t s = Find(key);
        if (s != Table::kNone) {
            table_.Touch(s);
            return {s, false};
        }
    }
    const int32_t s = Insert(key);
    return {s, s != Table::kNone};
}

}  // namespace engine
