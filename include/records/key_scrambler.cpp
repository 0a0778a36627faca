#include "include/records/key_scrambler.h"

#include <cstring>

namespace records {
namespace {

uint8_t KeyByte(uint32_t key, uint64_t offset) {
    return static_cast<uint8_t>(key >> (8 * (offset % 4)));
}

// Bytes before the first file offset divisible by 4, at most `size`.
size_t LeadingBytes(uint64_t file_offset, size_t size) {
    const size_t lead = static_cast<size_t>((4 - file_offset % 4) % 4);
    return lead < size ? lead : size;
}

}  // namespace

void XorWithKey(uint32_t key, uint64_t file_offset, std::span<uint8_t> bytes) {
    const size_t lead = LeadingBytes(file_offset, bytes.size());
    size_t i = 0;
    for (; i < lead; ++i) bytes[i] ^= KeyByte(key, file_offset + i);
    for (; i + 4 <= bytes.size(); i += 4) {
        bytes[i] ^= static_cast<uint8_t>(key);
        bytes[i + 1] ^= static_cast<uint8_t>(key >> 8);
        bytes[i + 2] ^= static_cast<uint8_t>(key >> 16);
        bytes[i + 3] ^= static_cast<uint8_t>(key >> 24);
    }
    for (; i < bytes.size(); ++i) bytes[i] ^= KeyByte(key, file_offset + i);
}

bool WholeWordsAllZero(uint64_t file_offset, std::span<const uint8_t> bytes) {
    const size_t lead = LeadingBytes(file_offset, bytes.size());
    bool any_word = false;
    for (size_t i = lead; i + 4 <= bytes.size(); i += 4) {
        uint32_t word;
        std::memcpy(&word, &bytes[i], 4);
        if (word != 0) return false;
        any_word = true;
    }
    return any_word;
}

}  // namespace records
