#pragma once
// IDRecordFile: one identity file of a legacy (major 2) database, VTLDBASE.VRS, .VRC or .VRU: a
// scrambled record file of fixed-size records. Record n lies at n x record size; record 0 is the
// header, the file's tag text with its NUL, zeros, and in its last 4 bytes the count of records
// including the header (0: not counted yet). An entry's id is its record number; a record written
// as zero bytes reads as absent. The file is changed in place.

#include <cstdint>
#include <span>
#include <string_view>

#include "include/records/encrypt_file.h"

namespace dblib {

class IDRecordFile : public records::EncryptFile {
public:
    // The most bytes one write of an identity file carries.
    static constexpr uint32_t kCapacity = 256;

    IDRecordFile() : records::EncryptFile(kCapacity) {}
    // For tests and tools that fix the key.
    explicit IDRecordFile(uint32_t key) : records::EncryptFile(kCapacity, key) {}

    // Opens the file (creating it when missing). A readable header with a nonzero count gives the
    // highest id (count - 1) and limits the file to the counted records (never beyond its end).
    bool Open(std::string_view file_name, platform::fs::Access access, uint32_t record_size);

    // Reads record `n` into `out` (at least one record long); true only when the whole record came
    // back and was not written as zeros.
    bool ReadRecord(uint32_t n, std::span<uint8_t> out);
    // Writes record `n`; writing beyond the highest id raises the header's count to n + 1.
    bool WriteRecord(uint32_t n, std::span<const uint8_t> record);
    // Writes a new header: `tag` with its NUL, zeros, count 0.
    bool WriteHeader(std::string_view tag);
    // Makes the file the header alone: count 1, highest id 0, the file cut after the header.
    bool Clear();

    uint32_t RecordSize() const { return record_size_; }
    bool Opened() const { return opened_ != 0; }
    uint32_t HighestID() const { return highest_id_; }

private:
    bool ReadHeader(std::span<uint8_t> header);

    uint32_t record_size_ = 0;
    uint32_t opened_ = 0;
    uint32_t highest_id_ = 0;
};

}  // namespace dblib
