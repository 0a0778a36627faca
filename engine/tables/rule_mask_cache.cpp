#include "engine/tables/rule_mask_cache.h"

namespace engine {

bool RuleMaskCache::Init(int32_t capacity) {
    TableGuard guard(table_.lock());
    return table_.Init(capacity);
}

int32_t RuleMaskCache::capacity() const {
    TableGuard guard(table_.lock());
    return table_.capacity();
}

uint32_t RuleMaskCache::GetRuleMask(uint32_t id) {
    {
        TableGuard guard(table_.lock());
        const int32_t s = table_.SlotAt(table_.Find(id));
        if (s != Table::kNone) {
            table_.Touch(s);
            return table_.slot(s).mask;
        }
    }
    const uint32_t mask = compute_(id);
    TableGuard guard(table_.lock());
    StoreLocked(id, mask, /*overwrite=*/false);
    return mask;
}

void RuleMaskCache::Refresh(uint32_t id) {
    const uint32_t mask = compute_(id);
    TableGuard guard(table_.lock());
    StoreLocked(id, mask, /*overwrite=*/true);
}

void RuleMaskCache::Clear() {
    TableGuard guard(table_.lock());
    table_.ClearIndex();
}

void RuleMaskCache::StoreLocked(uint32_t id, uint32_t mask, bool overwrite) {
    const int32_t b = table_.Find(id);
    if (b == Table::kNone) return;  // no slots
    int32_t s = table_.SlotAt(b);
    if (s != Table::kNone) {
        table_.Touch(s);
        if (!overwrite) return;
    } else {
        s = table_.TakeOldest(id);
        if (s == Table::kNone) return;
        table_.slot(s).id = id;
    }
    table_.slot(s).mask = mask;
}

}  // namespace engine
