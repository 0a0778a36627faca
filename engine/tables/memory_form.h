#pragma once
// Key ordering reads addresses as little-endian numbers of their memory form: for an IP address
// held in network byte order the last octet weighs most. Tables keep the order the decoder and
// the statistics records were built on, so it must not turn into network order by accident.

#include <cstdint>
#include <cstring>

namespace engine {

inline uint32_t LittleEndian32(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline uint16_t LittleEndian16(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    return uint16_t(b[0] | b[1] << 8);
}

// A u32 field holding four bytes in memory form, read as a little-endian number.
inline uint32_t LittleEndianValue(uint32_t memory_form) {
    uint8_t bytes[4];
    std::memcpy(bytes, &memory_form, 4);
    return LittleEndian32(bytes);
}

}  // namespace engine
