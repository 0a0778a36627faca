#pragma once
// Big-endian field reads for the name-traffic readers; callers check the length first.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine::wire {

inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// Four bytes as the engine keeps addresses and IPX networks (memory form).
inline uint32_t Memory32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A text field of at most `size` bytes, ended by the first NUL, cut to `max` characters, with
// trailing blanks removed.
inline std::string FieldText(const uint8_t* p, size_t size, size_t max) {
    size_t n = 0;
    while (n < size && p[n] != 0) ++n;
    if (n > max) n = max;
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace engine::wire
