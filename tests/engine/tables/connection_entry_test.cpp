#include "engine/tables/connection_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// The entry's bytes, field by field from the connection table's slot table (widths in order,
// numbers little-endian, addresses in their network order): the statistics update copies the
// fields by this layout and the key's first 24 or 26 bytes are what the table hashes.
TEST(SlotLayout, ConnectionEntryBytesFollowTheSlotTable) {
    ConnectionEntry e{};
    const uint8_t hw1[6] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x01};
    const uint8_t hw2[6] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x02};
    std::memcpy(e.hw_address1, hw1, 6);
    std::memcpy(e.hw_address2, hw2, 6);
    const uint8_t a1[4] = {10, 0, 0, 1};
    const uint8_t a2[4] = {203, 0, 113, 5};
    std::memcpy(&e.address1, a1, 4);
    std::memcpy(&e.address2, a2, 4);
    e.kind = 4;
    e.service_port = 80;
    e.client_port = 1234;
    e.type = 0x0102;
    e.subtype = 0x0304;
    e.id1 = 0x7FFF0001;
    e.id2 = 0x80000002;
    e.volume1 = -2;
    e.volume2 = 0x01020304;
    e.active_minutes = 15;
    e.data_bytes = 0x11;
    e.overhead_bytes = 0x12;
    e.error_bytes = 0x13;
    e.frames1 = 0x21;
    e.error_frames1 = 0x22;
    e.frames2 = 0x23;
    e.error_frames2 = 0x24;
    e.flags = 0x00020021;
    e.rule_mask = 0x80000001;
    e.rule_index = 7;
    e.last_minute = 0x3A9E7B00;
    e.resolved_at = 0x3A9E7AFF;
    e.noticed_at = 0x3A9E7B3C;
    std::strcpy(e.name, "comp.lang.c");
    e.prev = 5;
    e.next = -1;
    const std::string expected =
        std::string("\x00\x10\x20\x30\x40\x01", 6) +  // hardware address 1
        std::string("\x00\x10\x20\x30\x40\x02", 6) +  // hardware address 2
        std::string("\x0A\x00\x00\x01", 4) +  // address 1 (10.0.0.1, network order)
        std::string("\xCB\x00\x71\x05", 4) +  // address 2 (203.0.113.5)
        std::string("\x04\x00", 2) +  // kind 4
        std::string("\x50\x00", 2) +  // service port 80
        std::string("\xD2\x04", 2) +  // client port 1234
        std::string("\x02\x01", 2) +  // type 0x0102
        std::string("\x04\x03", 2) +  // subtype 0x0304
        std::string("\x01\x00\xFF\x7F", 4) +  // ID 1 0x7FFF0001
        std::string("\x02\x00\x00\x80", 4) +  // ID 2 0x80000002
        std::string("\xFE\xFF\xFF\xFF", 4) +  // volume 1 -2
        std::string("\x04\x03\x02\x01", 4) +  // volume 2 0x01020304
        std::string("\x0F\x00\x00\x00", 4) +  // active minutes 15
        std::string("\x11\x00\x00\x00", 4) +  // data bytes 0x11
        std::string("\x12\x00\x00\x00", 4) +  // overhead bytes 0x12
        std::string("\x13\x00\x00\x00", 4) +  // error bytes 0x13
        std::string("\x21\x00\x00\x00", 4) +  // frames 1 0x21
        std::string("\x22\x00\x00\x00", 4) +  // error frames 1 0x22
        std::string("\x23\x00\x00\x00", 4) +  // frames 2 0x23
        std::string("\x24\x00\x00\x00", 4) +  // error frames 2 0x24
        std::string("\x21\x00\x02\x00", 4) +  // flags 0x00020021
        std::string("\x01\x00\x00\x80", 4) +  // rule mask 0x80000001
        std::string("\x07\x00\x00\x00", 4) +  // rule index 7
        std::string("\x00\x7B\x9E\x3A", 4) +  // last minute 0x3A9E7B00
        std::string("\xFF\x7A\x9E\x3A", 4) +  // resolved at 0x3A9E7AFF
        std::string("\x3C\x7B\x9E\x3A", 4) +  // noticed at 0x3A9E7B3C
        "comp.lang.c" + std::string(29, '\0') +  // name "comp.lang.c", NUL-filled to 40
        std::string("\x05\x00\x00\x00", 4) +  // previous 5
        std::string("\xFF\xFF\xFF\xFF", 4);  // next -1
    ASSERT_EQ(expected.size(), 150u);
    ASSERT_EQ(sizeof e, 150u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&e), sizeof e), expected);

    // The key is the entry's first 26 bytes; the short form hashes 24 of them.
    ConnectionKey key{};
    std::memcpy(&key, &e, sizeof key);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&key), sizeof key), expected.substr(0, 26));
    EXPECT_EQ(key.client_port, 1234);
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
