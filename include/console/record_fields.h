#pragma once
// Field readers and writers of the console protocol's fixed records. The records travel and are
// stored little-endian whatever the host, and hold a double at an offset that is not a multiple
// of 8, so each is written and read field by field, never copied as a struct.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace console {

inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

inline void StoreI32(std::uint8_t* p, std::int32_t v) { StoreU32(p, static_cast<std::uint32_t>(v)); }

inline std::int32_t LoadI32(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadU32(p)); }

// An IEEE 754 double, as the other side's compiler lays it out.
inline void StoreF64(std::uint8_t* p, double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    StoreU32(p, static_cast<std::uint32_t>(bits));
    StoreU32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline double LoadF64(const std::uint8_t* p) {
    return std::bit_cast<double>(std::uint64_t{LoadU32(p)} | std::uint64_t{LoadU32(p + 4)} << 32);
}

// A text field of `size` bytes: the text cut to size - 1 characters, so that a reader in C always
// finds its terminator, and zero bytes after it.
inline void StoreText(std::uint8_t* p, std::size_t size, std::string_view text) {
    std::memset(p, 0, size);
    std::memcpy(p, text.data(), std::min(text.size(), size - 1));
}

// The text up to its terminator; a field that has none gives all its bytes.
inline std::string LoadText(const std::uint8_t* p, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(p);
    return std::string(chars, strnlen(chars, size));
}

}  // namespace console
