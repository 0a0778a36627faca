#pragma once
// The byte rule of scrambled record files: the byte at file offset o is stored as its plain value
// XOR key byte (o mod 4), key byte 0 being the key's least significant 8 bits. Put the other way,
// every little-endian word at a file offset divisible by 4 holds the plain word XOR the key. The
// rule depends only on file offsets, never on how a file is cut into reads and writes.

#include <cstdint>
#include <span>

namespace records {

// Scrambles or unscrambles (the same operation) bytes that lie at `file_offset` in the file.
void XorWithKey(uint32_t key, uint64_t file_offset, std::span<uint8_t> bytes);

// True when the bytes, lying at `file_offset`, hold at least one whole aligned word and every
// whole aligned word among them is zero. The partial words at either end do not count.
bool WholeWordsAllZero(uint64_t file_offset, std::span<const uint8_t> bytes);

}  // namespace records
