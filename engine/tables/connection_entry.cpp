#include "engine/tables/connection_entry.h"

#include <cstring>

#include "engine/tables/memory_form.h"

namespace engine {

bool NormalizeKey(ConnectionKey& key) {
    const uint32_t a1 = LittleEndianValue(key.address1);
    const uint32_t a2 = LittleEndianValue(key.address2);
    bool swap = a2 < a1;
    if (a1 == a2) {
        const uint32_t h1 = LittleEndian32(key.hw_address1);
        const uint32_t h2 = LittleEndian32(key.hw_address2);
        swap = h2 < h1 || (h2 == h1 && LittleEndian16(key.hw_address2 + 4) <
                                           LittleEndian16(key.hw_address1 + 4));
    }
    if (!swap) return false;
    uint8_t hw[6];
    std::memcpy(hw, key.hw_address1, 6);
    std::memcpy(key.hw_address1, key.hw_address2, 6);
    std::memcpy(key.hw_address2, hw, 6);
    const uint32_t address = key.address1;
    key.address1 = key.address2;
    key.address2 = address;
    return true;
}

ConnectionKey KeyOfEntry(const ConnectionEntry& entry) {
    ConnectionKey key;
    std::memcpy(&key, &entry, sizeof key);
    return key;
}

}  // namespace engine
