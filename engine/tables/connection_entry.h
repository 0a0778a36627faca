#pragma once
// ConnectionEntry: the slot of a connection table, one conversation between two nodes (or an
// engine event riding along with them) and what it carried in the current statistics slice.
// The decoder fills it and the statistics update copies its fields into statistics records by
// this layout, so it stays packed as given. Numbers are in the machine's byte order, IP
// addresses in network byte order (their memory form).
//
// ConnectionKey: the first 24 bytes of the entry, or 26 (with the client port) for IPX frames
// (kind 6) whose service socket is 1080, so that successive SOCKS sessions over IPX get entries
// of their own.

#include <cstddef>
#include <cstdint>

namespace engine {

struct [[gnu::packed]] ConnectionKey {
    uint8_t hw_address1[6];
    uint8_t hw_address2[6];
    uint32_t address1;
    uint32_t address2;
    uint16_t kind;          // the decoder's frame kind; an event's record type
    uint16_t service_port;  // port or socket of the service; an event's record subtype
    uint16_t client_port;   // the other end's port; part of the key only in the long form
};

struct [[gnu::packed]] ConnectionEntry {
    uint8_t hw_address1[6];
    uint8_t hw_address2[6];
    uint32_t address1;  // for engine events: see engine_events.h
    uint32_t address2;
    uint16_t kind;
    uint16_t service_port;
    uint16_t client_port;
    uint16_t type;     // record type for the statistics file; 0 = take the kind
    uint16_t subtype;  // record subtype; 0 = take the service port
    uint32_t id1;      // EndpointID of end 1
    uint32_t id2;
    int32_t volume1;  // bytes sent by end 1 in the current slice; wraps past 2^31
    int32_t volume2;
    uint32_t active_minutes;
    uint32_t data_bytes;      // TCP payload of frames that were not retransmissions
    uint32_t overhead_bytes;  // frame bytes outside the TCP payload
    uint32_t error_bytes;     // TCP payload of retransmitted frames
    uint32_t frames1;
    uint32_t error_frames1;
    uint32_t frames2;
    uint32_t error_frames2;
    uint32_t flags;  // ConnectionFlags
    uint32_t rule_mask;
    uint32_t rule_index;
    uint32_t last_minute;  // DBTime of the start of the last minute with traffic
    uint32_t resolved_at;  // DBTime of the last resolution, minus 1
    uint32_t noticed_at;   // DBTime of the last block notice
    char name[40];         // host name, news group or SOCKS target, NUL-terminated
    int32_t prev;
    int32_t next;
};

inline constexpr size_t kConnectionKeyShortSize = 24;
inline constexpr size_t kConnectionKeyLongSize = 26;

static_assert(sizeof(ConnectionKey) == kConnectionKeyLongSize);
static_assert(sizeof(ConnectionEntry) == 150);
static_assert(offsetof(ConnectionEntry, hw_address2) == offsetof(ConnectionKey, hw_address2));
static_assert(offsetof(ConnectionEntry, address1) == offsetof(ConnectionKey, address1));
static_assert(offsetof(ConnectionEntry, address2) == offsetof(ConnectionKey, address2));
static_assert(offsetof(ConnectionEntry, kind) == offsetof(ConnectionKey, kind));
static_assert(offsetof(ConnectionEntry, service_port) == offsetof(ConnectionKey, service_port));
static_assert(offsetof(ConnectionEntry, client_port) == offsetof(ConnectionKey, client_port));
static_assert(offsetof(ConnectionEntry, service_port) + 2 == kConnectionKeyShortSize);

// Bits of ConnectionEntry::flags.
namespace connection_flags {
inline constexpr uint32_t kNewsGroupName = 0x1;
inline constexpr uint32_t kWebHostName = 0x2;
inline constexpr uint32_t kNameKinds = 0xF;  // any of them: the name field holds a name
inline constexpr uint32_t kHostSeen = 0x10;
inline constexpr uint32_t kReplyOk = 0x20;
inline constexpr uint32_t kSocksStateMask = 0xFF00;
inline constexpr int kSocksStateShift = 8;
inline constexpr uint32_t kToBeWritten = 0x20000;
inline constexpr uint32_t kNameIsEnd1 = 0x100000;
inline constexpr uint32_t kRequestLineSeen = 0x1000000;
inline constexpr uint32_t kNoticeSent = 0x40000000;
inline constexpr uint32_t kBlocked = 0x80000000;
}  // namespace connection_flags

// Whether the statistics update writes the entry into the current slice: it carried volume since
// the slice began and its ends have been resolved.
inline bool CountsInSlice(const ConnectionEntry& entry) {
    return (entry.volume1 != 0 || entry.volume2 != 0) &&
           (entry.flags & connection_flags::kToBeWritten) != 0;
}

// Frame kinds (the kind of a key; the type of a record unless an application type replaces it).
namespace frame_kind {
inline constexpr uint16_t kEngineEvent = 1;
inline constexpr uint16_t kOtherIp = 2;
inline constexpr uint16_t kTcp = 4;
inline constexpr uint16_t kUdp = 5;
inline constexpr uint16_t kIpx = 6;
inline constexpr uint16_t kSpx = 7;
inline constexpr uint16_t kIcmp = 8;
inline constexpr uint16_t kAppleTalk = 9;
}  // namespace frame_kind

// How many bytes of a key with this kind and service port take part in hashing and comparing.
constexpr size_t ConnectionKeySize(uint16_t kind, uint16_t service_port) {
    return kind == frame_kind::kIpx && service_port == 1080 ? kConnectionKeyLongSize
                                                            : kConnectionKeyShortSize;
}

// Puts the two ends of a key in order: the end with the smaller address first, the four address
// bytes read as a little-endian number (so the last octet weighs most); with equal addresses the
// end whose hardware address is smaller, its first four bytes read the same way, then its last
// two. Hardware and IP address move together; the ports stay. True when it swapped, which tells
// the decoder that the frame came from the key's second end.
bool NormalizeKey(ConnectionKey& key);

// The key part of an entry.
ConnectionKey KeyOfEntry(const ConnectionEntry& entry);

}  // namespace engine
