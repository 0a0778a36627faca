#include "include/password/scramble_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace password {
namespace {

// Where each of a group's four natural-order digits (most significant first) is placed: group
// position j holds natural digit kDigitOrder[j]. Every program that reads or writes these texts
// must use this one order.
constexpr std::array<size_t, 4> kDigitOrder = {2, 0, 3, 1};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the leading hexadecimal digits of the four; false when the first is not one.
bool ReadHex(const char (&digits)[4], uint32_t& value) {
    if (HexValue(digits[0]) < 0) return false;
    value = 0;
    for (char c : digits) {
        const int v = HexValue(c);
        if (v < 0) break;
        value = value << 4 | static_cast<uint32_t>(v);
    }
    return true;
}

std::string CutToMax(const char* text) {
    return std::string(text, strnlen(text, kMaxScrambledChars));
}

}  // namespace

std::string ScramblePassword(const char* key, const char* plain) {
    if (key == nullptr || plain == nullptr || *key == 0) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t key_length = std::strlen(key);
    const size_t n = strnlen(plain, kMaxScrambledChars);

    std::string out(4 * n, '0');
    for (size_t i = 0; i < n; ++i) {
        // Codes are unsigned bytes: the largest product, 255 x 255 = 0xFE01, still fits the
        // group's four digits, so characters from 128 up come back too.
        const uint32_t product = uint32_t{static_cast<unsigned char>(key[i % key_length])} *
                                 static_cast<unsigned char>(plain[i]);
        const char natural[4] = {kDigits[product >> 12 & 0xF], kDigits[product >> 8 & 0xF],
                                 kDigits[product >> 4 & 0xF], kDigits[product & 0xF]};
        for (size_t j = 0; j < 4; ++j) out[4 * i + j] = natural[kDigitOrder[j]];
    }
    return out;
}

std::string UnscramblePassword(const char* key, const char* scrambled) {
    if (key == nullptr || scrambled == nullptr) return {};
    const size_t length = std::strlen(scrambled);
    if (length % 4 != 0) return CutToMax(scrambled);
    if (*key == 0) return {};
    const size_t key_length = std::strlen(key);

    const size_t groups = std::min(length / 4, kMaxScrambledChars);
    std::string plain;
    plain.reserve(groups);
    for (size_t i = 0; i < groups; ++i) {
        char natural[4];
        for (size_t j = 0; j < 4; ++j) natural[kDigitOrder[j]] = scrambled[4 * i + j];
        uint32_t q = 0;
        if (!ReadHex(natural, q)) return CutToMax(scrambled);
        const uint32_t k = static_cast<unsigned char>(key[i % key_length]);
        plain.push_back(static_cast<char>(static_cast<uint8_t>(q / k)));
    }
    // A decoded zero byte ends the text.
    plain.resize(std::strlen(plain.c_str()));
    return plain;
}

}  // namespace password
