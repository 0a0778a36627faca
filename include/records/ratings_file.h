#pragma once
// Reader and writer of the site rating files VTLDBASE.RTG, .RTC and .RTU (record layout in
// ratings_record.h), through EncryptFile. The engine reads all three and writes .RTU; the
// administration program writes .RTU and rewrites .RTC.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "include/records/encrypt_file.h"
#include "include/records/ratings_record.h"

namespace records {

class RatingsFile {
  public:
    // The key is read from the settings at Open.
    RatingsFile();
    explicit RatingsFile(uint32_t key);

    // Opens the file (reading, or reading and writing), creating it empty when it is missing.
    bool Open(std::string_view path, bool writable);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }

    // The header's check, and its record count (the header included) into `count` when given;
    // nothing when record 0 cannot be read (a new or empty file).
    std::optional<RatingsHeaderCheck> CheckHeader(uint32_t* count = nullptr);
    // A new header with the count the caller gives (the engine writes 0, the administration
    // program 1).
    bool WriteHeader(uint32_t count);
    // Rewrites the count of the header that is there, leaving its other bytes as they are.
    bool SetCount(uint32_t count);

    // Record `number` (1 up); nothing when it cannot be read (beyond the end, cut short, or
    // written as zero bytes).
    std::optional<SiteRating> ReadRecord(uint32_t number);
    // The sites of records 1 up to the first record that cannot be read; the site of record n is
    // at index n - 1.
    std::vector<SiteRating> ReadSites();
    // Writes record `number` whole: the site text (cut to 35 characters) and the value.
    bool WriteRecord(uint32_t number, const SiteRating& rating);
    // Writes record `number` with the site text and the category in bits 0-7 of the value,
    // keeping bits 8-31 of the record that is there (zero for a new record).
    bool SetCategory(uint32_t number, std::string_view site, uint8_t category);

    // Cuts the file after its first `count` records (the header included).
    bool Truncate(uint32_t count);

    // The underlying file, for readers that set its logical size from the header's count.
    EncryptFile& File() { return file_; }

  private:
    std::optional<RatingRecordBytes> ReadRaw(uint32_t number);
    bool WriteRaw(uint32_t number, const RatingRecordBytes& record);

    EncryptFile file_;
};

}  // namespace records
