#include "engine/tables/url_connection_table.h"

#include <utility>

namespace engine {

bool UrlConnectionTable::Init(int32_t capacity) {
    TableGuard guard(table_.lock());
    return table_.Init(capacity);
}

int32_t UrlConnectionTable::capacity() const {
    TableGuard guard(table_.lock());
    return table_.capacity();
}

void UrlConnectionTable::SetEvictionHook(EvictionHook hook) {
    TableGuard guard(table_.lock());
    hook_ = std::move(hook);
}

int32_t UrlConnectionTable::Locked::Find(const UrlKey& key) {
    const int32_t s = table_.SlotAt(table_.Find(key));
    if (s != Table::kNone) table_.Touch(s);
    return s;
}

int32_t UrlConnectionTable::Locked::Insert(const UrlKey& key) {
    const int32_t victim = table_.oldest();
    if (victim == Table::kNone) return victim;
    if (!table_.OldestIsFresh()) {
        UrlConnection& old = table_.slot(victim);
        if (old.stream_ref != 0) {
            owner_.streams_.MarkInactive(SlotOfRef(old.stream_ref));
            old.stream_ref = 0;
        }
        if (owner_.hook_) owner_.hook_(old);
    }
    const int32_t s = table_.TakeOldest(key);
    UrlConnection& e = table_.slot(s);
    const int32_t prev = e.prev;
    const int32_t next = e.next;
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.key = key;
    e.prev = prev;
    e.next = next;
    return s;
}

}  // namespace engine
