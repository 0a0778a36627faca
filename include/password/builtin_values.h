#pragma once
// The two built-in values that every deliverable must share: the password digest's starting value
// and the key of the scrambled record files. They are settings of the installation (values under
// the Setup key) so that they are not fixed in the code, but changing either on a running
// installation is destructive: a different starting value invalidates every stored digest, and a
// different key makes every existing scrambled file, and any ratings update, unreadable.

#include <cstdint>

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

}  // namespace password
