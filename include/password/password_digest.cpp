#include "include/password/password_digest.h"

#include <cstring>

#include "include/password/builtin_values.h"

namespace password {
namespace {

// The IEEE 802.3 CRC-32 table (reflected polynomial 0xEDB88320).
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[255] == 0x2D02EF8Du);

uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

Digest PasswordDigest(const char* text) {
    return PasswordDigest(text, ReadBuiltinValues().digest_start);
}

Digest PasswordDigest(const char* text, const DigestStart& start) {
    // Texts shorter than 4 characters are digested as if padded with blanks to 4, so the empty
    // password, one blank and four blanks share one digest.
    char padded[5] = "    ";
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    if (length < 4) {
        std::memcpy(padded, text, length);
        text = padded;
    }

    DigestStart s = start;
    // The 4-byte window runs over positions 4, 0, 1, 2, 3, 4, 0, ... and so always lies inside
    // the 8 bytes.
    size_t p = 4;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c) {
        uint32_t w = LoadLe32(&s[p]);
        w = kCrcTable[(w & 0xFF) ^ *c] ^ (w >> 8);
        StoreLe32(&s[p], w);
        p = (p + 1) % 5;
    }
    return Digest{LoadLe32(&s[0]), LoadLe32(&s[4])};
}

std::array<uint8_t, 8> DigestBytes(const Digest& digest) {
    std::array<uint8_t, 8> bytes{};
    StoreLe32(&bytes[0], digest.low);
    StoreLe32(&bytes[4], digest.high);
    return bytes;
}

}  // namespace password
