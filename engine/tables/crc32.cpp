#include "engine/tables/crc32.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

// The C locale's lower-casing, so keys never depend on the process locale.
constexpr unsigned char LowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF];
    return crc;
}

uint32_t NameKey(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (name.size() > kNameKeyMaxChars) name = name.substr(0, kNameKeyMaxChars);
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    uint32_t crc = 0;
    for (char ch : name) {
        const unsigned char c = LowerAscii(static_cast<unsigned char>(ch));
        crc = (crc >> 8) ^ kTable[(crc ^ c) & 0xFF];
    }
    return crc;
}

}  // namespace engine
