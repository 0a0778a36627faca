#pragma once
// The 52-byte header of the main statistics file VTLDBASE.VR (record 0; the records that follow
// have the same size, see stats_record.h):
//    0  16  "VTLRDBMF ver-04\0": the magic text, the number after the hyphen being the version
//   16   8  password digest of the database password (the empty password's in a new file)
//   24  28  zero
// The engine writes it into a new file, the administration program changes its digest, and every
// login check reads it. Header-only, so that the password module can use it without linking.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace records {

inline constexpr size_t kStatsHeaderSize = 52;
inline constexpr char kStatsMagic[] = "VTLRDBMF ver-04";
inline constexpr size_t kStatsMagicSize = sizeof(kStatsMagic);  // with its NUL
inline constexpr size_t kStatsDigestOffset = 16;
inline constexpr size_t kStatsDigestSize = 8;
inline constexpr uint32_t kStatsFileVersion = 4;
// What the engine reads to check a file's magic and version.
inline constexpr size_t kStatsVersionCheckSize = kStatsDigestOffset + kStatsDigestSize;

static_assert(kStatsMagicSize == kStatsDigestOffset);
static_assert(kStatsVersionCheckSize == 24);
static_assert(kStatsDigestOffset + kStatsDigestSize <= kStatsHeaderSize);

using StatsHeaderBytes = std::array<uint8_t, kStatsHeaderSize>;
using StatsDigestBytes = std::array<uint8_t, kStatsDigestSize>;

// The header of a new file holding `digest`.
inline StatsHeaderBytes EncodeStatsHeader(const StatsDigestBytes& digest) {
    StatsHeaderBytes header{};
    std::memcpy(header.data(), kStatsMagic, kStatsMagicSize);
    std::memcpy(header.data() + kStatsDigestOffset, digest.data(), digest.size());
    return header;
}

enum class StatsHeaderCheck {
    kGood,
    kShort,         // fewer than kStatsVersionCheckSize bytes
    kBadMagic,      // the text before the first hyphen is not "VTLRDBMF ver"
    kOtherVersion,  // the number after the hyphen is not 4
};

// Checks the first `size` bytes of a file as the engine does when it opens it.
inline StatsHeaderCheck CheckStatsHeader(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < kStatsVersionCheckSize) return StatsHeaderCheck::kShort;
    constexpr size_t kTextBeforeHyphen = 12;  // "VTLRDBMF ver"
    static_assert(kStatsMagic[kTextBeforeHyphen] == '-');
    const void* hyphen = std::memchr(bytes, '-', kStatsMagicSize);
    if (hyphen == nullptr || static_cast<const uint8_t*>(hyphen) != bytes + kTextBeforeHyphen ||
        std::memcmp(bytes, kStatsMagic, kTextBeforeHyphen) != 0) {
        return StatsHeaderCheck::kBadMagic;
    }
    uint32_t version = 0;
    for (size_t i = kTextBeforeHyphen + 1; i < kStatsMagicSize && bytes[i] >= '0' && bytes[i] <= '9';
         ++i) {
        version = version * 10 + (bytes[i] - '0');
    }
    return version == kStatsFileVersion ? StatsHeaderCheck::kGood : StatsHeaderCheck::kOtherVersion;
}

// The digest a login is checked against. A header that is missing, short or not the whole magic
// text of this version counts as holding the empty password's digest, which is what a new file
// gets: then only the empty password passes as the database password, never any password at all.
inline StatsDigestBytes StatsHeaderDigest(const uint8_t* bytes, size_t size,
                                          const StatsDigestBytes& empty_password_digest) {
    if (bytes == nullptr || size < kStatsHeaderSize ||
        std::memcmp(bytes, kStatsMagic, kStatsMagicSize) != 0) {
        return empty_password_digest;
    }
    StatsDigestBytes digest{};
    std::memcpy(digest.data(), bytes + kStatsDigestOffset, digest.size());
    return digest;
}

}  // namespace records
