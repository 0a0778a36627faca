#include "engine/tables/crc32.h"

#include <array>

namespace engine {
namespace {

// Eight tables, so that the keys of the per-packet tables are hashed eight bytes a step
// ("slicing by 8"); the result is the byte-by-byte CRC's.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
        for (size_t k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
    return t;
}

constexpr Tables kTables = MakeTables();
constexpr const std::array<uint32_t, 256>& kTable = kTables[0];

uint32_t Load32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The C locale's lower-casing, so keys never depend on the process locale.
constexpr unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, p += 8) {
        const uint32_t lo = Load32(p) ^ crc;
        const uint32_t hi = Load32(p + 4);
        crc = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
              kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
              kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
    }
    for (; size > 0; --size, ++p) crc = (crc >> 8) ^ kTable[(crc ^ *p) & 0xFF];
    return crc;
}

uint32_t NameKey(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > kNameKeyMaxChars) name = name.substr(0, kNameKeyMaxChars);
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    unsigned char lowered[kNameKeyMaxChars];
    for (size_t i = 0; i < name.size(); ++i)
        lowered[i] = LowerAscii(static_cast<unsigned char>(name[i]));
    return Crc32(lowered, name.size());
}

}  // namespace engine
