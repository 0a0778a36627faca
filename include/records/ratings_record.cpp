#include "include/records/ratings_record.h"

#include <algorithm>
#include <cstring>

namespace records {
namespace {

// A header of another version keeps this much of the magic text.
constexpr size_t kMagicFamilyChars = 12;

}  // namespace

uint32_t RecordValue(const RatingRecordBytes& record) {
    const uint8_t* p = &record[kRatingValueOffset];
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void SetRecordValue(RatingRecordBytes& record, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        record[kRatingValueOffset + i] = static_cast<uint8_t>(value >> (8 * i));
}

RatingRecordBytes EncodeRatingsHeader(uint32_t count) {
    RatingRecordBytes record{};
    std::memcpy(record.data(), kRatingsMagic, sizeof(kRatingsMagic));
    SetRecordValue(record, count);
    return record;
}

RatingsHeaderCheck CheckRatingsHeader(const RatingRecordBytes& record) {
    // The whole text with its terminator must match; comparing the 16 bytes does exactly that.
    if (std::memcmp(record.data(), kRatingsMagic, sizeof(kRatingsMagic)) == 0) {
        return RatingsHeaderCheck::kGood;
    }
    if (std::memcmp(record.data(), kRatingsMagic, kMagicFamilyChars) == 0) {
        return RatingsHeaderCheck::kUnsupportedVersion;
    }
    return RatingsHeaderCheck::kBadFile;
}

RatingRecordBytes EncodeSiteRating(std::string_view site, uint32_t value) {
    RatingRecordBytes record{};
    const size_t length = std::min(site.size(), kMaxSiteChars);
    std::memcpy(record.data(), site.data(), length);
    SetRecordValue(record, value);
    return record;
}

SiteRating DecodeSiteRating(const RatingRecordBytes& record) {
    // A damaged record without its terminator still gives at most the field's 35 characters.
    const char* text = reinterpret_cast<const char*>(record.data());
    return SiteRating{std::string(text, strnlen(text, kMaxSiteChars)), RecordValue(record)};
}

}  // namespace records
