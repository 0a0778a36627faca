#pragma once
// AccessLogFile: the access log of a legacy (major 2) database, VTLDBASE.VRX, a scrambled record
// file of variable-length records in one of two formats (n and m: the lengths of the URL and the
// Subject without their NULs; all numbers little-endian):
//
//   format 2: the 16-byte tag "VTLDBLOG ver-02" and its NUL at offset 0, then records of at most
//             283 bytes back to back:
//             0 i32 Volume   4 i32 Duration   8 u32 record length   12 u32 Time
//             16 u32 source EndpointID   20 u32 destination EndpointID   24 u16 Type
//             26 u16 Subtype   28 URL and NUL   29+n Subject and NUL, only when the record length
//             exceeds 29 + n
//   format 1: no tag; records of at most 271 bytes from offset 0:
//             0 u32 record length = 17 + n   4 u32 Time   8 u32 source   12 u32 destination
//             16 URL and NUL
//
// In memory a record always has the format-2 layout in a LogRecordBuffer: URL and Subject share
// the 255 bytes after offset 28. A reader looks for the URL's NUL only within the bytes it read,
// so a damaged file never makes a read run past its buffer.

#include <array>
#include <cstdint>
#include <string_view>

#include "include/records/access_log_record.h"
#include "include/records/encrypt_file.h"

namespace dblib {

inline constexpr uint32_t kLogRecordSize = 283;
inline constexpr uint32_t kFormat1RecordSize = 271;
inline constexpr uint32_t kLogTextOffset = 28;
inline constexpr char kAccessLogTag[] = "VTLDBLOG ver-02";
inline constexpr uint32_t kAccessLogTagSize = 16;  // the tag and its NUL

using LogRecordBuffer = std::array<uint8_t, kLogRecordSize>;

// Fields of an in-memory (format-2) record.
uint32_t LogRecordLength(const LogRecordBuffer& record);
uint32_t LogRecordTime(const LogRecordBuffer& record);
// The URL's length within the record's text bytes (at most 254 in a record read or built here).
uint32_t LogRecordUrlLength(const LogRecordBuffer& record);
// Whether the stored length says a Subject follows the URL's NUL.
bool LogRecordHasSubject(const LogRecordBuffer& record);

// The access-log record held in `record`: the Subject, when one is stored, is the text after the
// URL's NUL within the record's length, at most 254 characters.
void LogRecordToAccessLog(const LogRecordBuffer& record, records::AccessLogRecord* out);
// An in-memory record of `in`. The URL keeps at most 254 characters; with `with_subject` the
// Subject follows the URL's NUL and keeps what still fits of it (possibly nothing). The length is
// that of the stored form with the Subject when `with_subject` is set, else without.
LogRecordBuffer AccessLogToLogRecord(const records::AccessLogRecord& in, bool with_subject);

class AccessLogFile : public records::EncryptFile {
public:
    static constexpr uint32_t kCapacity = kLogRecordSize;

    AccessLogFile() : records::EncryptFile(kCapacity) {}
    explicit AccessLogFile(uint32_t key) : records::EncryptFile(kCapacity, key) {}

    // Opens `file_name` in `format` (1 or 2), created when missing. A format-2 file must start
    // with the tag ("Access Log version tag missing or corrupt" otherwise); an empty one gets it
    // when writable. Reading starts at the first record, writing at the end.
    bool Open(std::string_view file_name, uint32_t format, bool read_only);
    // The same for `directory` (a separator added when it lacks one) + `base_name` + ".VRX".
    bool Open(std::string_view directory, std::string_view base_name, uint32_t format,
              bool read_only);

    // Reads the next record into `record` in the format-2 layout; false at the end of the file or
    // for a record that does not fit (a length that disagrees with its URL or runs past the bytes
    // read, a URL without its NUL, a record written as zeros).
    bool ReadRecord(LogRecordBuffer* record);
    // Appends `record` in the file's format: format 2 keeps the Subject only with the
    // with-Subject flag; format 1 keeps Time, both EndpointIDs and the URL.
    bool WriteRecord(const LogRecordBuffer& record);
    // Nothing more is read.
    void SeekEnd() { read_position_ = LogicalSize(); }
    // Leaves the tag alone (format 2) or nothing (format 1).
    bool Clear();

    void SetWithSubject(bool with_subject) { with_subject_ = with_subject; }
    bool WithSubject() const { return with_subject_; }
    uint32_t Format() const { return format_; }
    uint64_t ReadPosition() const { return read_position_; }
    uint64_t WritePosition() const { return write_position_; }

private:
    uint64_t read_position_ = 0;
    uint64_t write_position_ = 0;
    uint32_t format_ = 2;
    bool with_subject_ = false;
};

}  // namespace dblib
