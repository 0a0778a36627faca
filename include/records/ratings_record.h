#pragma once
// The 40-byte records of the site rating files VTLDBASE.RTG, .RTC and .RTU (record n at offset
// 40 x n, stored through EncryptFile).
//
// Record 0, the header:         Records 1 up, one per site:
//   0  16  "VTLRINFO ver-01\0"    0  36  site text, NUL-terminated (at most 35 characters),
//  16  20  zero                           zero bytes after the terminator
//  36   4  u32 record count,     36   4  u32 rating value: bits 0-7 the category,
//          the header included             bits 8-31 further rating data

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace records {

inline constexpr size_t kRatingRecordSize = 40;
inline constexpr size_t kRatingValueOffset = 36;
inline constexpr size_t kMaxSiteChars = 35;
inline constexpr char kRatingsMagic[] = "VTLRINFO ver-01";
static_assert(sizeof(kRatingsMagic) == 16);
static_assert(kRatingValueOffset + 4 == kRatingRecordSize);

using RatingRecordBytes = std::array<uint8_t, kRatingRecordSize>;

enum class RatingsHeaderCheck {
    kGood,
    kUnsupportedVersion,  // the first 12 characters are "VTLRINFO ver", the rest differs
    kBadFile,             // anything else
};

struct SiteRating {
    std::string site;
    uint32_t value = 0;

    uint8_t Category() const { return static_cast<uint8_t>(value); }
    friend bool operator==(const SiteRating&, const SiteRating&) = default;
};

RatingRecordBytes EncodeRatingsHeader(uint32_t count);
RatingsHeaderCheck CheckRatingsHeader(const RatingRecordBytes& record);

// The site text is cut to 35 characters and zero-padded.
RatingRecordBytes EncodeSiteRating(std::string_view site, uint32_t value);
SiteRating DecodeSiteRating(const RatingRecordBytes& record);

// The u32 at offset 36: the header's count or a site's rating value.
uint32_t RecordValue(const RatingRecordBytes& record);
void SetRecordValue(RatingRecordBytes& record, uint32_t value);

}  // namespace records
