#include "engine/tables/url_connection.h"

#include "engine/tables/memory_form.h"

namespace engine {

bool NormalizeUrlKey(UrlKey& key) {
    if (LittleEndianValue(key.address_b) >= LittleEndianValue(key.address_a)) return false;
    const uint32_t address = key.address_a;
    key.address_a = key.address_b;
    key.address_b = address;
    const uint16_t port = key.port_a;
    key.port_a = key.port_b;
    key.port_b = port;
    return true;
}

}  // namespace engine
