#include "engine/tables/preload_cache.h"

namespace engine {
namespace {

std::string_view NameKeyText(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    return name.substr(0, kPreloadNameSize - 1);
}

void CopyName(PreloadNameSlot& slot, std::string_view name) {
    std::memset(slot.name, 0, sizeof slot.name);
    std::memcpy(slot.name, name.data(), name.size());
}

template <typename Map>
uint32_t GetFrom(Map& map, const typename Map::Key& key) {
    TableGuard guard(map.lock());
    const int32_t s = map.SlotAt(map.Find(key));
    if (s == Map::kNone) return 0;
    map.Touch(s);
    return map.slot(s).id;
}

// Finds the key; a miss takes the oldest slot, whose key `write_key` writes. Returns the slot.
template <typename Map, typename WriteKey>
int32_t FindOrTake(Map& map, const typename Map::Key& key, WriteKey write_key) {
    int32_t s = map.SlotAt(map.Find(key));
    if (s != Map::kNone) {
        map.Touch(s);
        return s;
    }
    s = map.TakeOldest(key);
    if (s != Map::kNone) write_key(map.slot(s));
    return s;
}

}  // namespace

bool PreloadCache::InitAddressMap(int32_t preloaded) {
    if (preloaded < 0 || preloaded > AddressMap::kMaxCapacity - kFreeSlots) return false;
    TableGuard guard(addresses_.lock());
    return addresses_.Init(kFreeSlots + preloaded, preloaded);
}

bool PreloadCache::InitNameMap(int32_t preloaded) {
    if (preloaded < 0 || preloaded > NameMap::kMaxCapacity - kFreeSlots) return false;
    TableGuard guard(names_.lock());
    return names_.Init(kFreeSlots + preloaded, preloaded);
}

bool PreloadCache::PreloadAddress(uint32_t address, uint32_t id) {
    PreloadAddressSlot slot{address, id, -1, -1};
    TableGuard guard(addresses_.lock());
    return addresses_.FixedInsert(slot);
}

bool PreloadCache::PreloadName(std::string_view name, uint32_t id) {
    PreloadNameSlot slot{};
    CopyName(slot, NameKeyText(name));
    slot.id = id;
    TableGuard guard(names_.lock());
    return names_.FixedInsert(slot);
}

uint32_t PreloadCache::Get(uint32_t address) {
    return GetFrom(addresses_, address);
}

uint32_t PreloadCache::Get(std::string_view name) {
    return GetFrom(names_, NameKeyText(name));
}

void PreloadCache::Set(uint32_t address, uint32_t id) {
    TableGuard guard(addresses_.lock());
    const int32_t s =
        FindOrTake(addresses_, address, [&](PreloadAddressSlot& slot) { slot.address = address; });
    if (s != AddressMap::kNone) addresses_.slot(s).id = id;
}

void PreloadCache::Set(std::string_view name, uint32_t id) {
    const std::string_view key = NameKeyText(name);
    TableGuard guard(names_.lock());
    const int32_t s = FindOrTake(names_, key, [&](PreloadNameSlot& slot) { CopyName(slot, key); });
    if (s != NameMap::kNone) names_.slot(s).id = id;
}

int32_t PreloadCache::name_fixed_limit() const {
    TableGuard guard(names_.lock());
    return names_.fixed_limit();
}

int32_t PreloadCache::name_fixed_count() const {
    TableGuard guard(names_.lock());
    return names_.fixed_count();
}

}  // namespace engine
