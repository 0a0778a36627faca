#pragma once
// The 64-bit password digest that the console, the engine and the administration program must
// compute alike: only digests of passwords are ever stored or sent.

#include <array>
#include <cstdint>

namespace password {

// The digest's 8 bytes S[0..7] as two little-endian words: low = S[0..3], high = S[4..7].
struct Digest {
    uint32_t low = 0;
    uint32_t high = 0;

    friend bool operator==(const Digest&, const Digest&) = default;
};

// The 8 bytes the digest starts from (a seven-letter text and a zero byte). Every stored digest
// is only valid under the starting value that produced it.
using DigestStart = std::array<uint8_t, 8>;

// Digest of a password text; a missing text (nullptr) digests as the empty password.
// This form takes the starting value from the installation's settings.
Digest PasswordDigest(const char* text);
Digest PasswordDigest(const char* text, const DigestStart& start);

// The digest as stored in files: the 8 bytes S[0..7].
std::array<uint8_t, 8> DigestBytes(const Digest& digest);

}  // namespace password
