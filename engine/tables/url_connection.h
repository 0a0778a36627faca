#pragma once
// UrlConnection: the slot of the URL connection table, one access-log session per pair of
// addresses and ports, gathering the AccessLogRecord it will hand to the access log. Packed as
// given: the sessions and the access log share the layout. The references to the session's
// StreamEntry and ConnectionEntry are slot numbers of those tables, never pointers, stored as
// the slot number plus one so that the zero of a fresh slot means none.

#include <cstddef>
#include <cstdint>

#include "include/records/access_log_record.h"

namespace engine {

using records::AccessLogRecord;
using records::kAccessLogTextSize;

struct [[gnu::packed]] UrlKey {
    uint32_t address_a;  // memory form
    uint32_t address_b;
    uint16_t port_a;
    uint16_t port_b;
};

struct [[gnu::packed]] TcpSideSequence {
    uint32_t initial;
    uint32_t next_expected;
};

struct [[gnu::packed]] UrlConnection {
    UrlKey key;
    AccessLogRecord record;
    uint8_t server_hw_address[6];
    int32_t prev;
    int32_t next;
    uint8_t pending;       // 1 while the record has not been handed to the access log
    uint8_t client_end;    // which end of the key is the client
    uint8_t tcp_flags[2];  // TCP flags seen on each side
    uint8_t restart;       // the next frame starts a new record in this slot
    uint8_t subject_seen;
    uint64_t written_mark;  // set by the access log before it appends the row
    uint32_t stream_ref;    // StreamEntry slot + 1, 0 = none
    uint32_t first_time;    // DBTime
    uint32_t last_time;     // DBTime
    TcpSideSequence sequence[2];
    uint32_t connection_ref;  // ConnectionEntry slot + 1, 0 = none
};
static_assert(sizeof(UrlKey) == 12);
static_assert(sizeof(TcpSideSequence) == 8);
static_assert(sizeof(UrlConnection) == 606);
static_assert(offsetof(UrlConnection, record) == 12);
static_assert(offsetof(UrlConnection, server_hw_address) == 546);
static_assert(offsetof(UrlConnection, pending) == 560);
static_assert(offsetof(UrlConnection, written_mark) == 566);
static_assert(offsetof(UrlConnection, stream_ref) == 574);
static_assert(offsetof(UrlConnection, sequence) == 586);
static_assert(offsetof(UrlConnection, connection_ref) == 602);

// Slot references: slot number + 1, 0 for none.
constexpr uint32_t SlotRef(int32_t slot) {
    return slot < 0 ? 0 : uint32_t(slot) + 1;
}
constexpr int32_t SlotOfRef(uint32_t ref) {
    return ref == 0 ? -1 : int32_t(ref - 1);
}

// Puts the key's ends in order: swapped, each port with its address, when address B is below
// address A, both read as little-endian numbers of their memory form; equal addresses stay as
// they came. True when it swapped.
bool NormalizeUrlKey(UrlKey& key);

}  // namespace engine
