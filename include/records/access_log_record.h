#pragma once
// AccessLogRecord: one access as the engine keeps it in memory, the row of the table AccessLog
// being built, and the access record the database tools exchange through their database
// interface. URL connections hold one each, and the access log appends it; packed as given
// because both copy it field by field.

#include <cstddef>
#include <cstdint>

namespace records {

inline constexpr size_t kAccessLogTextSize = 255;  // NUL-terminated, at most 254 characters

struct [[gnu::packed]] AccessLogRecord {
    int32_t volume;        // bytes of the access
    int32_t duration;      // seconds (sessions write at least 1)
    uint32_t time;         // DBTime of the access's first frame
    uint32_t source;       // EndpointID of the client
    uint32_t destination;  // EndpointID of the server
    uint16_t type;
    uint16_t subtype;
    char url[kAccessLogTextSize];      // the URL, or a mail's "from:" and "to:" addresses
    char subject[kAccessLogTextSize];  // a mail's subject
};
static_assert(sizeof(AccessLogRecord) == 534);
static_assert(offsetof(AccessLogRecord, type) == 20);
static_assert(offsetof(AccessLogRecord, url) == 24);
static_assert(offsetof(AccessLogRecord, subject) == 279);

}  // namespace records
