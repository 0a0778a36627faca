#include "include/vtldata/subnets_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace vtldata {
namespace {

// Reads one unsigned number as the C library's scanf does for %u or %x: leading blanks, an
// optional "0x" for hexadecimal, at least one digit. Numbers beyond 32 bits make the entry bad.
bool ReadNumber(const char*& p, int base, uint32_t* value) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(p[2]))) {
        p += 2;
    }
    uint64_t v = 0;
    int digits = 0;
    for (;; ++p, ++digits) {
        const int c = static_cast<unsigned char>(*p);
        int d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            break;
        }
        if (d >= base) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) return false;
    }
    if (digits == 0) return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

bool ReadEntry(const char* p, Subnet* entry) {
    uint32_t flag, address, mask;
    if (!ReadNumber(p, 10, &flag) || *p++ != ':') return false;
    if (!ReadNumber(p, 16, &address) || *p++ != ':') return false;
    if (!ReadNumber(p, 16, &mask)) return false;
    // The hexadecimal value is the address's bytes read as a little-endian word.
    const uint8_t a[4] = {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                          static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24)};
    const uint8_t m[4] = {static_cast<uint8_t>(mask), static_cast<uint8_t>(mask >> 8),
                          static_cast<uint8_t>(mask >> 16), static_cast<uint8_t>(mask >> 24)};
    std::memcpy(&entry->address, a, 4);
    std::memcpy(&entry->mask, m, 4);
    entry->flag = flag;
    return true;
}

// The memory form's bytes (first octet first) read as a little-endian number.
uint32_t LittleEndianValue(uint32_t memory_form) {
    uint8_t b[4];
    std::memcpy(b, &memory_form, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

}  // namespace

std::vector<Subnet> ParseSubnetsText(const std::string& text) {
    std::vector<Subnet> entries;
    const char* p = text.c_str();
    while (*p != '\0' && entries.size() < kMaxSubnetsInText) {
        Subnet entry{};
        if (ReadEntry(p, &entry)) entries.push_back(entry);
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) break;
        p = comma + 1;
    }
    return entries;
}

std::string FormatSubnetsText(std::span<const Subnet> entries) {
    std::string text;
    for (const Subnet& entry : entries) {
        char item[40];
        std::snprintf(item, sizeof item, "%u:%lx:%lx", entry.flag,
                      static_cast<unsigned long>(LittleEndianValue(entry.address)),
                      static_cast<unsigned long>(LittleEndianValue(entry.mask)));
        if (!text.empty()) text += ',';
        text += item;
    }
    return text;
}

}  // namespace vtldata
