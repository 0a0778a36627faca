#pragma once
// The two built-in values that every deliverable must share: the password digest's starting value
// and the key of the scrambled record files. They are settings of the installation (values under
// the Setup key) so that they are not fixed in the code, but changing either on a running
// installation is destructive: a different starting value invalidates every stored digest, and a
// different key makes every existing scrambled file, and any ratings update, unreadable.

#include <cstdint>
#include <string>
#include <vector>

#include "include/password/password_digest.h"

namespace password {

// Registry values under HKLM "SOFTWARE\Orbisal\Vantrel\Setup".
inline constexpr char kDigestStartValueName[] = "DigestStart";      // REG_SZ, up to 7 characters
inline constexpr char kRecordFileKeyValueName[] = "RecordFileKey";  // REG_DWORD

inline constexpr DigestStart kDefaultDigestStart = {'V', 'a', 'n', 't', 'r', 'e', 'l', 0};
inline constexpr uint32_t kDefaultRecordFileKey = 0x6B3A9D27u;

struct BuiltinValues {
    DigestStart digest_start = kDefaultDigestStart;
    uint32_t record_file_key = kDefaultRecordFileKey;
};

// Reads both values from the registry at each call; a value that is missing, empty or of another
// type gives its default, and a longer starting text is cut to its first seven bytes.
BuiltinValues ReadBuiltinValues();

// The log lines that say which of the values is not the built-in one and what that breaks; none
// when both are the built-in values.
inline constexpr char kDigestStartWarning[] =
    "DigestStart is not the built-in value: every password digest stored with the built-in value "
    "(the database password, the group passwords) no longer matches";
inline constexpr char kRecordFileKeyWarning[] =
    "RecordFileKey is not the built-in value: ratings files from the ratings server and record files "
    "scrambled with the built-in key cannot be read";
std::vector<std::string> BuiltinValueWarnings(const BuiltinValues& values);

// Writes BuiltinValueWarnings of the registry's values to the module log. Every program that
// reads the values calls it once at its start.
void LogBuiltinValueWarnings();

}  // namespace password
