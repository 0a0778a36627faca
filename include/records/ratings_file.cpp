#include "include/records/ratings_file.h"

namespace records {
namespace {

// Room for one record; the engine's and the administration program's writes are 40 bytes.
constexpr uint32_t kWriteCapacity = 256;

uint64_t RecordOffset(uint32_t number) {
    return uint64_t{number} * kRatingRecordSize;
}

}  // namespace

RatingsFile::RatingsFile() : file_(kWriteCapacity) {}

RatingsFile::RatingsFile(uint32_t key) : file_(kWriteCapacity, key) {}

bool RatingsFile::Open(std::string_view path, bool writable) {
    return file_.Open(path,
                      writable ? platform::fs::Access::kReadWrite : platform::fs::Access::kRead);
}

void RatingsFile::Close() {
    file_.Close();
}

std::optional<RatingRecordBytes> RatingsFile::ReadRaw(uint32_t number) {
    RatingRecordBytes record;
    if (file_.Read(RecordOffset(number), record.data(), kRatingRecordSize) != kRatingRecordSize) {
        return std::nullopt;
    }
    return record;
}

bool RatingsFile::WriteRaw(uint32_t number, const RatingRecordBytes& record) {
    return file_.Write(RecordOffset(number), record.data(), kRatingRecordSize);
}

std::optional<RatingsHeaderCheck> RatingsFile::CheckHeader(uint32_t* count) {
    const std::optional<RatingRecordBytes> header = ReadRaw(0);
    if (!header) return std::nullopt;
    if (count != nullptr) *count = RecordValue(*header);
    return CheckRatingsHeader(*header);
}

bool RatingsFile::WriteHeader(uint32_t count) {
    return WriteRaw(0, EncodeRatingsHeader(count));
}

bool RatingsFile::SetCount(uint32_t count) {
    std::optional<RatingRecordBytes> header = ReadRaw(0);
    if (!header) return false;
    SetRecordValue(*header, count);
    return WriteRaw(0, *header);
}

std::optional<SiteRating> RatingsFile::ReadRecord(uint32_t number) {
    const std::optional<RatingRecordBytes> record = ReadRaw(number);
    if (!record) return std::nullopt;
    return DecodeSiteRating(*record);
}

std::vector<SiteRating> RatingsFile::ReadSites() {
    std::vector<SiteRating> sites;
    for (uint32_t number = 1;; ++number) {
        std::optional<SiteRating> site = ReadRecord(number);
        if (!site) break;
        sites.push_back(std::move(*site));
    }
    return sites;
}

bool RatingsFile::WriteRecord(uint32_t number, const SiteRating& rating) {
    return WriteRaw(number, EncodeSiteRating(rating.site, rating.value));
}

bool RatingsFile::SetCategory(uint32_t number, std::string_view site, uint8_t category) {
    const std::optional<RatingRecordBytes> old = ReadRaw(number);
    const uint32_t kept = old ? RecordValue(*old) & 0xFFFFFF00u : 0;
    return WriteRaw(number, EncodeSiteRating(site, kept | category));
}

bool RatingsFile::Truncate(uint32_t count) {
    return file_.Truncate(RecordOffset(count));
}

}  // namespace records
