#include "dblib/access_log_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dblib/host_log.h"

namespace dblib {
namespace {

namespace fs = platform::fs;

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Offsets of the format-2 layout.
constexpr size_t kVolume = 0;
constexpr size_t kDuration = 4;
constexpr size_t kLength = 8;
constexpr size_t kTime = 12;
constexpr size_t kSource = 16;
constexpr size_t kDestination = 20;
constexpr size_t kType = 24;
constexpr size_t kSubtype = 26;
// A record with an empty URL and no Subject: the fields and one NUL.
constexpr uint32_t kMinRecord = kLogTextOffset + 1;

// Offsets of the format-1 layout.
constexpr size_t k1Length = 0;
constexpr size_t k1Time = 4;
constexpr size_t k1Source = 8;
constexpr size_t k1Destination = 12;
constexpr size_t k1Text = 16;
constexpr uint32_t k1MinRecord = k1Text + 1;

// What a format-1 record becomes in memory.
constexpr uint16_t kFormat1Type = 4;
constexpr uint16_t kFormat1Subtype = 80;

constexpr uint32_t kMaxText = records::kAccessLogTextSize - 1;  // 254 characters

// The length of the NUL-terminated text at `offset` within the first `end` bytes; -1 without a
// NUL there.
int64_t TextLength(const uint8_t* bytes, size_t offset, size_t end) {
    if (offset >= end) return -1;
    const void* nul = std::memchr(bytes + offset, 0, end - offset);
    if (nul == nullptr) return -1;
    return static_cast<const uint8_t*>(nul) - (bytes + offset);
}

}  // namespace

uint32_t LogRecordLength(const LogRecordBuffer& record) { return GetU32(record.data() + kLength); }
uint32_t LogRecordTime(const LogRecordBuffer& record) { return GetU32(record.data() + kTime); }

uint32_t LogRecordUrlLength(const LogRecordBuffer& record) {
    const size_t n = strnlen(reinterpret_cast<const char*>(record.data()) + kLogTextOffset,
                             kLogRecordSize - kLogTextOffset);
    return static_cast<uint32_t>(std::min<size_t>(n, kMaxText));
}

bool LogRecordHasSubject(const LogRecordBuffer& record) {
    return LogRecordLength(record) > kMinRecord + LogRecordUrlLength(record);
}

void LogRecordToAccessLog(const LogRecordBuffer& record, records::AccessLogRecord* out) {
    const uint8_t* p = record.data();
    out->volume = static_cast<int32_t>(GetU32(p + kVolume));
    out->duration = static_cast<int32_t>(GetU32(p + kDuration));
    out->time = GetU32(p + kTime);
    out->source = GetU32(p + kSource);
    out->destination = GetU32(p + kDestination);
    out->type = GetU16(p + kType);
    out->subtype = GetU16(p + kSubtype);
    std::memset(out->url, 0, sizeof out->url);
    std::memset(out->subject, 0, sizeof out->subject);
    const uint32_t url = LogRecordUrlLength(record);
    std::memcpy(out->url, p + kLogTextOffset, url);
    if (LogRecordHasSubject(record)) {
        const size_t start = kMinRecord + url;
        const size_t end = std::min<size_t>(LogRecordLength(record), kLogRecordSize);
        const size_t m = std::min<size_t>(
            strnlen(reinterpret_cast<const char*>(p) + start, end - start), kMaxText);
        std::memcpy(out->subject, p + start, m);
    }
}

LogRecordBuffer AccessLogToLogRecord(const records::AccessLogRecord& in, bool with_subject) {
    LogRecordBuffer record{};
    uint8_t* p = record.data();
    PutU32(p + kVolume, static_cast<uint32_t>(in.volume));
    PutU32(p + kDuration, static_cast<uint32_t>(in.duration));
    PutU32(p + kTime, in.time);
    PutU32(p + kSource, in.source);
    PutU32(p + kDestination, in.destination);
    PutU16(p + kType, in.type);
    PutU16(p + kSubtype, in.subtype);
    const uint32_t url = static_cast<uint32_t>(strnlen(in.url, kMaxText));
    std::memcpy(p + kLogTextOffset, in.url, url);
    uint32_t length = kMinRecord + url;
    if (with_subject && length < kLogRecordSize) {
        // The Subject gets what is left after the URL's NUL, keeping room for its own NUL; a URL
        // of 254 characters leaves none, and the record then carries no Subject.
        const uint32_t room = kLogRecordSize - length - 1;
        const uint32_t m = static_cast<uint32_t>(strnlen(in.subject, std::min(room, kMaxText)));
        std::memcpy(p + length, in.subject, m);
        length += m + 1;
    }
    PutU32(p + kLength, length);
    return record;
}

bool AccessLogFile::Open(std::string_view file_name, uint32_t format, bool read_only) {
    if (format != 1 && format != 2) return false;
    format_ = format;
    if (!EncryptFile::Open(file_name, read_only ? fs::Access::kRead : fs::Access::kReadWrite)) {
        return false;
    }
    read_position_ = 0;
    if (format_ == 2) {
        uint8_t tag[kAccessLogTagSize] = {};
        const uint32_t got = Read(0, tag, sizeof tag);
        if (got != 0) {
            if (got != sizeof tag || tag[kAccessLogTagSize - 1] != 0 ||
                std::strcmp(reinterpret_cast<const char*>(tag), kAccessLogTag) != 0) {
                WriteLog("Access Log version tag missing or corrupt");
                Close();
                return false;
            }
        } else if (!read_only) {
            Write(0, kAccessLogTag, kAccessLogTagSize);
        }
        read_position_ = kAccessLogTagSize;
    }
    write_position_ = LogicalSize();
    return true;
}

bool AccessLogFile::Open(std::string_view directory, std::string_view base_name,
                         uint32_t format, bool read_only) {
    std::string path(directory);
    if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
    path.append(base_name).append(".VRX");
    return Open(path, format, read_only);
}

bool AccessLogFile::ReadRecord(LogRecordBuffer* record) {
    record->fill(0);
    if (format_ == 2) {
        const uint32_t got = Read(read_position_, record->data(), kLogRecordSize);
        if (got < kMinRecord) return false;
        const int64_t url = TextLength(record->data(), kLogTextOffset, got);
        const uint32_t length = LogRecordLength(*record);
        if (url < 0 || url > kMaxText || length < kMinRecord + url || length > got) return false;
        // The bytes of the next record are none of this one's.
        std::fill(record->begin() + length, record->end(), 0);
        read_position_ += length;
        return true;
    }
    std::array<uint8_t, kFormat1RecordSize> raw{};
    const uint32_t got = Read(read_position_, raw.data(), kFormat1RecordSize);
    if (got < k1MinRecord) return false;
    const int64_t url = TextLength(raw.data(), k1Text, got);
    const uint32_t length = GetU32(raw.data() + k1Length);
    if (url < 0 || length != k1MinRecord + url || length > got) return false;
    read_position_ += length;
    uint8_t* p = record->data();
    PutU32(p + kTime, GetU32(raw.data() + k1Time));
    PutU32(p + kSource, GetU32(raw.data() + k1Source));
    PutU32(p + kDestination, GetU32(raw.data() + k1Destination));
    PutU16(p + kType, kFormat1Type);
    PutU16(p + kSubtype, kFormat1Subtype);
    std::memcpy(p + kLogTextOffset, raw.data() + k1Text, static_cast<size_t>(url));
    PutU32(p + kLength, kMinRecord + static_cast<uint32_t>(url));
    return true;
}

bool AccessLogFile::WriteRecord(const LogRecordBuffer& record) {
    const uint32_t url = LogRecordUrlLength(record);
    std::array<uint8_t, kLogRecordSize> out{};
    uint32_t length = 0;
    if (format_ == 2) {
        std::memcpy(out.data(), record.data(), kLogTextOffset);
        std::memcpy(out.data() + kLogTextOffset, record.data() + kLogTextOffset, url);
        length = kMinRecord + url;
        if (with_subject_ && length < kLogRecordSize) {
            const uint32_t room = kLogRecordSize - length - 1;
            const uint32_t m = static_cast<uint32_t>(
                strnlen(reinterpret_cast<const char*>(record.data()) + length, room));
            std::memcpy(out.data() + length, record.data() + length, m);
            length += m + 1;
        }
        PutU32(out.data() + kLength, length);
    } else {
        length = k1MinRecord + url;
        PutU32(out.data() + k1Length, length);
        PutU32(out.data() + k1Time, GetU32(record.data() + kTime));
        PutU32(out.data() + k1Source, GetU32(record.data() + kSource));
        PutU32(out.data() + k1Destination, GetU32(record.data() + kDestination));
        std::memcpy(out.data() + k1Text, record.data() + kLogTextOffset, url);
    }
    if (!Write(write_position_, out.data(), length)) return false;
    write_position_ += length;
    return true;
}

bool AccessLogFile::Clear() {
    write_position_ = format_ == 2 ? kAccessLogTagSize : 0;
    return Truncate(write_position_);
}

}  // namespace dblib
