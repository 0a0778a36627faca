#pragma once
// Legacy (major 2) database files written byte by byte from their layouts and scrambled with the
// default record-file key, for tests of the identity files, the access log and the merge.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dblib/identity_entries.h"
#include "include/password/builtin_values.h"
#include "include/records/access_log_record.h"
#include "tests/dblib/main_file_fixture.h"

namespace dblib_test {

// The bytes as stored at file offset `offset`: each XOR the key byte of its offset.
inline std::string Scramble(std::string plain, uint64_t offset = 0) {
    const uint32_t key = password::kDefaultRecordFileKey;
    for (size_t i = 0; i < plain.size(); ++i) {
        plain[i] = static_cast<char>(plain[i] ^ static_cast<char>(key >> (8 * ((offset + i) % 4))));
    }
    return plain;
}

// A NUL-padded text field.
inline std::string Field(std::string_view text, size_t size) {
    std::string s(text);
    s.resize(size, '\0');
    return s;
}

// Header record of an identity file: tag, NUL, zeros, count in the last 4 bytes.
inline std::string IdHeader(std::string_view tag, size_t record_size, uint32_t count) {
    return Field(tag, record_size - 4) + Le32(count);
}

inline std::string RemoteEntry(std::string_view name, uint32_t address) {
    return Field(name, 40) + Le32(address);
}

inline std::string MachineEntry(std::string_view name, uint32_t ip, std::string_view mac6,
                                uint32_t ipx, uint32_t last_user, uint32_t source) {
    return Field(name, 40) + Le32(ip) + Field(mac6, 6) + Le32(ipx) + Le32(last_user) +
           Le32(source);
}

inline std::string UserEntry(std::string_view name) { return Field(name, 16) + Le32(0); }

inline const std::string kVrsTag = "VTLRDBID ver-06";
inline const std::string kVrcTag = "VTLRDBI2 ver-01";
inline const std::string kVruTag = "VTLRDBI3 ver-01";
inline const std::string kLogTag = std::string("VTLDBLOG ver-02") + '\0';

// Plain identity file holding the header (count = entries + 1) and the entries.
inline std::string IdFile(std::string_view tag, size_t record_size,
                          std::initializer_list<std::string> entries) {
    std::string plain = IdHeader(tag, record_size, static_cast<uint32_t>(entries.size() + 1));
    for (const std::string& e : entries) plain += e;
    return plain;
}

// A format-2 log record; `subject` null: none stored.
inline std::string Log2(int32_t volume, int32_t duration, uint32_t time, uint32_t source,
                        uint32_t destination, uint16_t type, uint16_t subtype,
                        std::string_view url, const char* subject = nullptr) {
    std::string text = std::string(url) + '\0';
    if (subject != nullptr) text += std::string(subject) + '\0';
    return Le32(static_cast<uint32_t>(volume)) + Le32(static_cast<uint32_t>(duration)) +
           Le32(static_cast<uint32_t>(28 + text.size())) + Le32(time) + Le32(source) +
           Le32(destination) + Le16(type) + Le16(subtype) + text;
}

// A format-1 log record.
inline std::string Log1(uint32_t time, uint32_t source, uint32_t destination,
                        std::string_view url) {
    return Le32(static_cast<uint32_t>(17 + url.size())) + Le32(time) + Le32(source) +
           Le32(destination) + std::string(url) + '\0';
}

inline records::AccessLogRecord MakeAccess(int32_t volume, int32_t duration, uint32_t time,
                                           uint32_t source, uint32_t destination, uint16_t type,
                                           uint16_t subtype, std::string_view url,
                                           std::string_view subject = {}) {
    records::AccessLogRecord r{};
    r.volume = volume;
    r.duration = duration;
    r.time = time;
    r.source = source;
    r.destination = destination;
    r.type = type;
    r.subtype = subtype;
    std::memcpy(r.url, url.data(), std::min(url.size(), sizeof r.url - 1));
    std::memcpy(r.subject, subject.data(), std::min(subject.size(), sizeof r.subject - 1));
    return r;
}

}  // namespace dblib_test
