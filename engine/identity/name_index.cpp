#include "engine/identity/name_index.h"

#include "engine/tables/crc32.h"

namespace engine {

uint32_t NameIndex::KeyOf(std::string_view name) { return NameKey(name); }

void NameIndex::Add(std::string_view name, uint32_t number) {
    name = name.substr(0, name.find('\0'));
    if (name.empty()) return;
    const uint32_t key = NameKey(name);
    auto [first, last] = index_.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second == number) return;
    index_.emplace_hint(last, key, number);
}

}  // namespace engine
