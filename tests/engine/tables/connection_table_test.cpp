#include "engine/tables/connection_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace engine {
namespace {

ConnectionKey TcpKey(uint8_t last_octet1, uint8_t last_octet2, uint8_t mac1 = 1, uint8_t mac2 = 2,
                     uint16_t service = 80, uint16_t client = 40000) {
    ConnectionKey key{};
    const uint8_t hw1[6] = {0, 0x11, 0x22, 0x33, 0x44, mac1};
    const uint8_t hw2[6] = {0, 0x11, 0x22, 0x33, 0x44, mac2};
    std::memcpy(key.hw_address1, hw1, 6);
    std::memcpy(key.hw_address2, hw2, 6);
    const uint8_t a1[4] = {192, 168, 1, last_octet1};
    const uint8_t a2[4] = {192, 168, 1, last_octet2};
    std::memcpy(&key.address1, a1, 4);
    std::memcpy(&key.address2, a2, 4);
    key.kind = frame_kind::kTcp;
    key.service_port = service;
    key.client_port = client;
    return key;
}

ConnectionKey Reversed(const ConnectionKey& k) {
    ConnectionKey r = k;
    std::memcpy(r.hw_address1, k.hw_address2, 6);
    std::memcpy(r.hw_address2, k.hw_address1, 6);
    r.address1 = k.address2;
    r.address2 = k.address1;
    return r;
}

// One frame as the decoder counts it: normalise, find or insert, add to the sender's volume.
int32_t Count(ConnectionTable& table, ConnectionKey key, int32_t bytes, bool syn_restart = false) {
    const bool swapped = NormalizeKey(key);
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key, syn_restart);
    if (slot < 0) return slot;
    ConnectionEntry& e = t.entry(slot);
    if (swapped) {
        e.volume2 += bytes;
    } else {
        e.volume1 += bytes;
    }
    return slot;
}

TEST(ConnectionTable, WithoutSlotsEveryFrameMisses) {
    ConnectionTable table;
    EXPECT_EQ(Count(table, TcpKey(1, 2), 60), -1);
    ASSERT_TRUE(table.Init(0));
    EXPECT_EQ(Count(table, TcpKey(1, 2), 60), -1);
    ConnectionTable::Locked t(table);
    EXPECT_EQ(t.Find(ConnectionKey{}), -1);
    EXPECT_EQ(t.capacity(), 0);
}

TEST(ConnectionTable, BothDirectionsOfAConversationShareOneEntry) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(16));
    const ConnectionKey forward = TcpKey(5, 9);
    ConnectionKey backward = Reversed(forward);
    const int32_t a = Count(table, forward, 100);
    const int32_t b = Count(table, backward, 1500);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(NormalizeKey(backward));
    ConnectionTable::Locked t(table);
    EXPECT_EQ(t.entry(a).volume1, 100);
    EXPECT_EQ(t.entry(a).volume2, 1500);
}

TEST(ConnectionTable, HardwareAddressesTellRoutesApart) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(16));
    const int32_t via_router_a = Count(table, TcpKey(5, 9, 1, 0xA), 10);
    const int32_t via_router_b = Count(table, TcpKey(5, 9, 1, 0xB), 10);
    EXPECT_NE(via_router_a, via_router_b);
    EXPECT_EQ(Count(table, TcpKey(5, 9, 1, 0xA), 10), via_router_a);
}

TEST(ConnectionTable, NewEntryHoldsTheKeyTheKindAsTypeAndNothingElse) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(1));
    {
        ConnectionTable::Locked t(table);
        ConnectionEntry& e = t.entry(t.FindOrInsert(TcpKey(1, 2)).slot);
        e.volume1 = 7;
        e.flags = 0xFFFFFFFF;
        std::strcpy(e.name, "old.example");
    }
    const ConnectionKey key = TcpKey(3, 4, 1, 2, 25, 1111);
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key);
    ASSERT_TRUE(inserted);
    ConnectionEntry expected{};
    std::memcpy(&expected, &key, sizeof key);
    expected.type = frame_kind::kTcp;
    ConnectionEntry got = t.entry(slot);
    got.prev = got.next = 0;
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
}

TEST(ConnectionTable, StartingAfreshKeepsTheOldCountsAndTheNewEntryIndexed) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(4));
    const ConnectionKey key = TcpKey(1, 2);
    const int32_t first = Count(table, key, 100);
    const int32_t second = Count(table, key, 40, /*syn_restart=*/true);
    ASSERT_NE(first, second);
    {
        ConnectionTable::Locked t(table);
        EXPECT_EQ(t.Find(key), second);
        EXPECT_EQ(t.entry(first).volume1, 100);
        EXPECT_EQ(t.entry(second).volume1, 40);
        std::strcpy(t.entry(second).name, "www.example.com");
        t.entry(second).flags = connection_flags::kWebHostName | connection_flags::kHostSeen;
        t.entry(second).id2 = 0x80000007;
    }
    // Other conversations push the old slot out; the entry started afresh keeps its index, so
    // its next frame finds its name, flags and IDs instead of starting a third entry.
    Count(table, TcpKey(7, 8), 1);
    Count(table, TcpKey(7, 9), 1);
    Count(table, key, 1);
    Count(table, TcpKey(7, 10), 1);  // reuses `first`
    ConnectionTable::Locked t(table);
    ASSERT_EQ(t.Find(key), second);
    EXPECT_EQ(t.entry(second).volume1, 41);
    EXPECT_STREQ(t.entry(second).name, "www.example.com");
    EXPECT_EQ(t.entry(second).id2, 0x80000007u);
}

TEST(ConnectionTable, ClientPortSeparatesOnlyIpxSessionsOnSocket1080) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(16));
    ConnectionKey ipx1 = TcpKey(1, 2, 1, 2, 1080, 0x4001);
    ipx1.kind = frame_kind::kIpx;
    ConnectionKey ipx2 = ipx1;
    ipx2.client_port = 0x4002;
    EXPECT_NE(Count(table, ipx1, 1), Count(table, ipx2, 1));
    EXPECT_EQ(Count(table, ipx1, 1), Count(table, ipx1, 1));

    const ConnectionKey tcp1 = TcpKey(1, 2, 1, 2, 1080, 3000);
    const ConnectionKey tcp2 = TcpKey(1, 2, 1, 2, 1080, 3001);
    EXPECT_EQ(Count(table, tcp1, 1), Count(table, tcp2, 1));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Counts `bytes` for the key and marks the entry resolved, as the decoder's resolution does.
void CountResolved(ConnectionTable& table, const ConnectionKey& key, int32_t bytes) {
    const int32_t slot = Count(table, key, bytes);
    ConnectionTable::Locked t(table);
    t.entry(slot).flags |= connection_flags::kToBeWritten;
}

std::vector<ConnectionEntry> TakeRetired(ConnectionTable& table, uint32_t* lost = nullptr) {
    std::vector<ConnectionEntry> taken;
    ConnectionTable::Locked t(table);
    t.TakeRetired([&](const ConnectionEntry& e) { taken.push_back(e); }, lost);
    return taken;
}

TEST(ConnectionTable, AReusedSlotRetiresAnEntryHoldingVolumeOfTheSlice) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(2));
    CountResolved(table, TcpKey(1, 2), 100);  // written by the statistics: retired
    Count(table, TcpKey(1, 3), 70);           // never resolved: the update would not write it
    EXPECT_EQ(table.RetiredCount(), 0);
    Count(table, TcpKey(1, 4), 10);  // reuses the oldest slot
    EXPECT_EQ(table.RetiredCount(), 1);
    Count(table, TcpKey(1, 5), 10);
    EXPECT_EQ(table.RetiredCount(), 1);

    const std::vector<ConnectionEntry> retired = TakeRetired(table);
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(KeyOfEntry(retired[0]).address2, TcpKey(1, 2).address2);
    EXPECT_EQ(retired[0].volume1 + retired[0].volume2, 100);
    EXPECT_EQ(table.RetiredCount(), 0);
    EXPECT_TRUE(TakeRetired(table).empty());

    // An entry whose volume the last slice's update set to zero has nothing to give.
    CountResolved(table, TcpKey(1, 6), 5);
    {
        ConnectionTable::Locked t(table);
        const int32_t slot = t.Find(TcpKey(1, 6));
        t.entry(slot).volume1 = 0;
        t.entry(slot).volume2 = 0;
    }
    Count(table, TcpKey(1, 7), 1);
    Count(table, TcpKey(1, 8), 1);
    EXPECT_EQ(table.RetiredCount(), 0);
}

TEST(ConnectionTable, RetiredEntriesBeyondTheirRoomAreCountedLostAndOneUpdateIsAsked) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(4));
    ASSERT_EQ(table.RetiredRoom(), 64);
    EXPECT_TRUE(table.AskForUpdate());
    EXPECT_FALSE(table.AskForUpdate()) << "asked already";
    for (uint8_t n = 1; n <= 4 + 64 + 3; ++n) CountResolved(table, TcpKey(n, 200), 10);
    EXPECT_EQ(table.RetiredCount(), 64);
    uint32_t lost = 0;
    EXPECT_EQ(TakeRetired(table, &lost).size(), 64u);
    EXPECT_EQ(lost, 3u);
    EXPECT_TRUE(table.AskForUpdate()) << "taking the entries answers the ask";
    EXPECT_TRUE(table.WaitRetiredBelow(1, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace engine
