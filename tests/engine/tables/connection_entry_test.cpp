#include "engine/tables/connection_entry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "include/records/access_log_record.h"
#include "engine/tables/stream_table.h"
#include "engine/tables/url_connection.h"

namespace engine {
namespace {

struct Field {
    const char* name;
    size_t offset;
    size_t expected;
};

// Offsets from the slot layouts, field by field.
TEST(SlotLayout, ConnectionEntryIsPackedAsGiven) {
    EXPECT_EQ(sizeof(ConnectionEntry), 150u);
    EXPECT_EQ(alignof(ConnectionEntry), 1u);
    EXPECT_EQ(sizeof(ConnectionKey), 26u);
    const Field fields[] = {
        {"hw_address1", offsetof(ConnectionEntry, hw_address1), 0},
        {"hw_address2", offsetof(ConnectionEntry, hw_address2), 6},
        {"address1", offsetof(ConnectionEntry, address1), 12},
        {"address2", offsetof(ConnectionEntry, address2), 16},
        {"kind", offsetof(ConnectionEntry, kind), 20},
        {"service_port", offsetof(ConnectionEntry, service_port), 22},
        {"client_port", offsetof(ConnectionEntry, client_port), 24},
        {"type", offsetof(ConnectionEntry, type), 26},
        {"subtype", offsetof(ConnectionEntry, subtype), 28},
        {"id1", offsetof(ConnectionEntry, id1), 30},
        {"id2", offsetof(ConnectionEntry, id2), 34},
        {"volume1", offsetof(ConnectionEntry, volume1), 38},
        {"volume2", offsetof(ConnectionEntry, volume2), 42},
        {"active_minutes", offsetof(ConnectionEntry, active_minutes), 46},
        {"data_bytes", offsetof(ConnectionEntry, data_bytes), 50},
        {"overhead_bytes", offsetof(ConnectionEntry, overhead_bytes), 54},
        {"error_bytes", offsetof(ConnectionEntry, error_bytes), 58},
        {"frames1", offsetof(ConnectionEntry, frames1), 62},
        {"error_frames1", offsetof(ConnectionEntry, error_frames1), 66},
        {"frames2", offsetof(ConnectionEntry, frames2), 70},
        {"error_frames2", offsetof(ConnectionEntry, error_frames2), 74},
        {"flags", offsetof(ConnectionEntry, flags), 78},
        {"rule_mask", offsetof(ConnectionEntry, rule_mask), 82},
        {"rule_index", offsetof(ConnectionEntry, rule_index), 86},
        {"last_minute", offsetof(ConnectionEntry, last_minute), 90},
        {"resolved_at", offsetof(ConnectionEntry, resolved_at), 94},
        {"noticed_at", offsetof(ConnectionEntry, noticed_at), 98},
        {"name", offsetof(ConnectionEntry, name), 102},
        {"prev", offsetof(ConnectionEntry, prev), 142},
        {"next", offsetof(ConnectionEntry, next), 146},
    };
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
}

TEST(SlotLayout, UrlConnectionIsPackedAsGiven) {
    EXPECT_EQ(sizeof(AccessLogRecord), 534u);
    EXPECT_EQ(sizeof(UrlConnection), 606u);
    EXPECT_EQ(sizeof(UrlKey), 12u);
    EXPECT_EQ(sizeof(StreamEntry), 21u);
    const Field fields[] = {
        {"record.volume", offsetof(AccessLogRecord, volume), 0},
        {"record.duration", offsetof(AccessLogRecord, duration), 4},
        {"record.time", offsetof(AccessLogRecord, time), 8},
        {"record.source", offsetof(AccessLogRecord, source), 12},
        {"record.destination", offsetof(AccessLogRecord, destination), 16},
        {"record.type", offsetof(AccessLogRecord, type), 20},
        {"record.subtype", offsetof(AccessLogRecord, subtype), 22},
        {"record.url", offsetof(AccessLogRecord, url), 24},
        {"record.subject", offsetof(AccessLogRecord, subject), 279},
        {"key.port_a", offsetof(UrlKey, port_a), 8},
        {"record", offsetof(UrlConnection, record), 12},
        {"server_hw_address", offsetof(UrlConnection, server_hw_address), 546},
        {"prev", offsetof(UrlConnection, prev), 552},
        {"next", offsetof(UrlConnection, next), 556},
        {"pending", offsetof(UrlConnection, pending), 560},
        {"client_end", offsetof(UrlConnection, client_end), 561},
        {"tcp_flags", offsetof(UrlConnection, tcp_flags), 562},
        {"restart", offsetof(UrlConnection, restart), 564},
        {"subject_seen", offsetof(UrlConnection, subject_seen), 565},
        {"written_mark", offsetof(UrlConnection, written_mark), 566},
        {"stream_ref", offsetof(UrlConnection, stream_ref), 574},
        {"first_time", offsetof(UrlConnection, first_time), 578},
        {"last_time", offsetof(UrlConnection, last_time), 582},
        {"sequence", offsetof(UrlConnection, sequence), 586},
        {"connection_ref", offsetof(UrlConnection, connection_ref), 602},
        {"stream.type", offsetof(StreamEntry, type), 8},
        {"stream.active", offsetof(StreamEntry, active), 12},
        {"stream.prev", offsetof(StreamEntry, prev), 13},
    };
    for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected) << f.name;
}

TEST(ConnectionKey, IsLongOnlyForIpxOnSocket1080) {
    EXPECT_EQ(ConnectionKeySize(frame_kind::kIpx, 1080), 26u);
    EXPECT_EQ(ConnectionKeySize(frame_kind::kTcp, 1080), 24u);  // SOCKS over TCP restarts on SYN
    EXPECT_EQ(ConnectionKeySize(frame_kind::kSpx, 1080), 24u);
    EXPECT_EQ(ConnectionKeySize(frame_kind::kIpx, 1106), 24u);
}

// Addresses as written on the wire (network byte order), copied into the key's memory form.
uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

struct Mac {
    uint8_t b[6];
};

ConnectionKey MakeKey(Mac hw1, uint32_t a1, Mac hw2, uint32_t a2) {
    ConnectionKey key{};
    std::memcpy(key.hw_address1, hw1.b, 6);
    std::memcpy(key.hw_address2, hw2.b, 6);
    key.address1 = a1;
    key.address2 = a2;
    key.kind = frame_kind::kTcp;
    key.service_port = 80;
    key.client_port = 1234;
    return key;
}

TEST(NormalizeKey, OrdersEndsByTheLittleEndianFormOfTheirAddresses) {
    const Mac m1{{0x00, 0x10, 0x20, 0x30, 0x40, 0x01}};
    const Mac m2{{0x00, 0x10, 0x20, 0x30, 0x40, 0x02}};
    struct Case {
        const char* name;
        ConnectionKey key;
        bool swapped;
    };
    const Case cases[] = {
        {"first octet lower on end 1", MakeKey(m1, Ip(10, 0, 0, 1), m2, Ip(11, 0, 0, 1)), false},
        {"first octet lower on end 2", MakeKey(m1, Ip(11, 0, 0, 1), m2, Ip(10, 0, 0, 1)), true},
        {"last octet lower on end 1", MakeKey(m1, Ip(10, 0, 0, 1), m2, Ip(10, 0, 0, 2)), false},
        {"last octet lower on end 2", MakeKey(m1, Ip(10, 0, 0, 2), m2, Ip(10, 0, 0, 1)), true},
        // Network order would keep this one: the last octet weighs most.
        {"last octet outweighs the first", MakeKey(m1, Ip(10, 0, 0, 2), m2, Ip(11, 0, 0, 1)), true},
        {"and the other way", MakeKey(m1, Ip(11, 0, 0, 1), m2, Ip(10, 0, 0, 2)), false},
        // Equal addresses: the hardware addresses' first four bytes, read the same way.
        {"hw first four: byte 3 outweighs byte 0",
         MakeKey(Mac{{0x02, 0, 0, 0x01, 0, 0}}, Ip(10, 0, 0, 1), Mac{{0x01, 0, 0, 0x02, 0, 0}},
                 Ip(10, 0, 0, 1)),
         false},
        {"hw first four lower on end 2",
         MakeKey(Mac{{0x01, 0, 0, 0x02, 0, 0}}, Ip(10, 0, 0, 1), Mac{{0x02, 0, 0, 0x01, 0, 0}},
                 Ip(10, 0, 0, 1)),
         true},
        // Equal first four: the last two, byte 5 outweighing byte 4.
        {"hw last two: byte 5 outweighs byte 4",
         MakeKey(Mac{{1, 2, 3, 4, 0x02, 0x01}}, Ip(10, 0, 0, 1), Mac{{1, 2, 3, 4, 0x01, 0x02}},
                 Ip(10, 0, 0, 1)),
         false},
        {"hw last two lower on end 2",
         MakeKey(Mac{{1, 2, 3, 4, 0x01, 0x02}}, Ip(10, 0, 0, 1), Mac{{1, 2, 3, 4, 0x02, 0x01}},
                 Ip(10, 0, 0, 1)),
         true},
        {"all equal", MakeKey(m1, Ip(10, 0, 0, 1), m1, Ip(10, 0, 0, 1)), false},
    };
    for (const Case& c : cases) {
        ConnectionKey key = c.key;
        EXPECT_EQ(NormalizeKey(key), c.swapped) << c.name;
        if (c.swapped) {
            EXPECT_EQ(std::memcmp(key.hw_address1, c.key.hw_address2, 6), 0) << c.name;
            EXPECT_EQ(std::memcmp(key.hw_address2, c.key.hw_address1, 6), 0) << c.name;
            EXPECT_EQ(key.address1, c.key.address2) << c.name;
            EXPECT_EQ(key.address2, c.key.address1) << c.name;
        } else {
            EXPECT_EQ(std::memcmp(&key, &c.key, sizeof key), 0) << c.name;
        }
        // The ports stay, and the result is in order.
        EXPECT_EQ(key.service_port, 80) << c.name;
        EXPECT_EQ(key.client_port, 1234) << c.name;
        EXPECT_FALSE(NormalizeKey(key)) << c.name;
    }
}

TEST(NormalizeUrlKey, SwapsPortsWithTheirAddressesWithoutTieBreak) {
    struct Case {
        const char* name;
        UrlKey key;
        bool swapped;
    };
    const Case cases[] = {
        {"in order", {Ip(10, 0, 0, 1), Ip(10, 0, 0, 2), 1025, 80}, false},
        {"last octet lower on B", {Ip(10, 0, 0, 2), Ip(10, 0, 0, 1), 80, 1025}, true},
        {"last octet outweighs the first", {Ip(10, 0, 0, 2), Ip(11, 0, 0, 1), 80, 1025}, true},
        {"first octet lower on B", {Ip(11, 0, 0, 1), Ip(10, 0, 0, 1), 80, 1025}, true},
        {"equal addresses, ports as they came",
         {Ip(10, 0, 0, 1), Ip(10, 0, 0, 1), 80, 1025},
         false},
    };
    for (const Case& c : cases) {
        UrlKey key = c.key;
        EXPECT_EQ(NormalizeUrlKey(key), c.swapped) << c.name;
        if (c.swapped) {
            EXPECT_EQ(key.address_a, c.key.address_b) << c.name;
            EXPECT_EQ(key.address_b, c.key.address_a) << c.name;
            EXPECT_EQ(key.port_a, c.key.port_b) << c.name;
            EXPECT_EQ(key.port_b, c.key.port_a) << c.name;
        } else {
            EXPECT_EQ(std::memcmp(&key, &c.key, sizeof key), 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace engine
