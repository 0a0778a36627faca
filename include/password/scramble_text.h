#pragma once
// The reversible text form of a stored password that a program must read back (the Oracle logon
// password): four hexadecimal digits per character, keyed by another text. The administration
// program, the database library and the installer support library must write and accept exactly
// the same texts.

#include <string>

namespace password {

// At most this many characters are scrambled; a longer password is cut.
inline constexpr size_t kMaxScrambledChars = 63;

// The scramble text of `plain` under `key`; empty when either is missing (nullptr) or the key is
// empty.
std::string ScramblePassword(const char* key, const char* plain);

// The plain text back (at most 63 characters). A value that is not a scramble text (its length
// is not a multiple of 4, or a group does not begin with a hexadecimal digit) comes back as it
// stands, cut to 63 characters.
std::string UnscramblePassword(const char* key, const char* scrambled);

}  // namespace password
