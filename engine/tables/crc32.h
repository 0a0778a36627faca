#pragma once
// The one CRC-32 routine of the engine's hash tables and name indexes: the reflected polynomial
// 0xEDB88320 with initial value 0 and no final complement (so it is not the value that zip
// or Ethernet report for the same bytes).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Continues `crc` over `size` bytes; start with 0.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// The key of every name index: the CRC-32 of the name (up to a NUL) lower-cased character by
// character, taking at most 39 characters and then ignoring one trailing dot. Cutting first keeps
// the key of a long name equal to the key of the same name cut to its 39-character field.
uint32_t NameKey(std::string_view name);

inline constexpr size_t kNameKeyMaxChars = 39;

}  // namespace engine
