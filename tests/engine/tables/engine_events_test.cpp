#include "engine/tables/engine_events.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

ConnectionKey EventKey(uint16_t kind, uint16_t service_port) {
    ConnectionKey key{};
    key.kind = kind;
    key.service_port = service_port;
    return key;
}

// Fills every slot with a conversation, so that events must take the least recently used one.
void Fill(ConnectionTable& table, int32_t count) {
    ConnectionTable::Locked t(table);
    for (int32_t i = 0; i < count; ++i) {
        ConnectionKey key{};
        key.address1 = uint32_t(i + 1);
        key.address2 = 0xFFFFFFFF;
        key.kind = frame_kind::kUdp;
        key.service_port = 53;
        t.FindOrInsert(key);
    }
}

TEST(SkippedBlocksEvent, SequenceJumpFrom7To10AddsTwoToTheEventEntry) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(4));
    Fill(table, 4);
    const uint32_t last_sequence = 7;
    const uint32_t sequence = 10;
    ASSERT_TRUE(CountSkippedBlocks(table, sequence - last_sequence - 1));

    ConnectionTable::Locked t(table);
    const int32_t slot = t.Find(ConnectionKey{});
    ASSERT_GE(slot, 0);
    const ConnectionEntry& e = t.entry(slot);
    const uint8_t zero[24] = {};
    EXPECT_EQ(std::memcmp(&e, zero, sizeof zero), 0) << "all-zero key";
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.subtype, event_subtype::kSkippedBlocks);
    EXPECT_EQ(e.volume1, 2);
    EXPECT_EQ(e.flags, connection_flags::kToBeWritten);
    // It took the least recently used slot: the first conversation is gone.
    ConnectionKey first{};
    first.address1 = 1;
    first.address2 = 0xFFFFFFFF;
    first.kind = frame_kind::kUdp;
    first.service_port = 53;
    EXPECT_EQ(t.Find(first), -1);
    EXPECT_EQ(slot, 0);
}

TEST(SkippedBlocksEvent, AddsUpInOneEntryAndSurvivesNeverUsedSlots) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(8));
    ASSERT_TRUE(CountSkippedBlocks(table, 2));
    Fill(table, 6);  // these take never-used slots, whose keys are all zero as well
    ASSERT_TRUE(CountSkippedBlocks(table, 5));
    ConnectionTable::Locked t(table);
    const int32_t slot = t.Find(ConnectionKey{});
    ASSERT_GE(slot, 0);
    EXPECT_EQ(t.entry(slot).volume1, 7);
    int entries = 0;
    for (int32_t s = 0; s < t.capacity(); ++s) entries += t.entry(s).subtype == 3 ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST(EngineEvents, DroppedWithoutSlots) {
    ConnectionTable table;
    const uint8_t mac[6] = {};
    EXPECT_FALSE(CountSkippedBlocks(table, 1));
    EXPECT_FALSE(CountNewNode(table, mac, 5));
    EXPECT_FALSE(CountConsoleLogin(table, 0xFFFFFFFF));
    EXPECT_FALSE(CountBlock(table, ConnectionKey{}, 1, 2, 60));
}

TEST(NewNodeEvent, CountsANodeOnceUnderItsKey) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(8));
    const uint8_t own_mac[6] = {0x00, 0xA0, 0xC9, 0x01, 0x02, 0x03};
    ASSERT_TRUE(CountNewNode(table, own_mac, 0x00010002));
    ASSERT_TRUE(CountNewNode(table, own_mac, 0x00010002));

    ConnectionKey key = EventKey(1, event_subtype::kNewNode);
    std::memcpy(key.hw_address1, own_mac, 6);
    key.address1 = 0x00010002;
    ConnectionTable::Locked t(table);
    const int32_t slot = t.Find(key);
    ASSERT_GE(slot, 0);
    const ConnectionEntry& e = t.entry(slot);
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.subtype, event_subtype::kNewNode);
    EXPECT_EQ(e.id1, 0x00010002u);
    EXPECT_EQ(e.id2, 0u);
    EXPECT_EQ(e.volume1, 1);
    EXPECT_EQ(e.flags, connection_flags::kToBeWritten);
}

TEST(ConsoleLoginEvent, EveryLoginTakesASlotOfItsOwn) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(8));
    ASSERT_TRUE(CountConsoleLogin(table, 0x7FFF0001));
    ASSERT_TRUE(CountConsoleLogin(table, 0x7FFF0001));
    ASSERT_TRUE(CountConsoleLogin(table, 0xFFFFFFFF));
    ConnectionTable::Locked t(table);
    int logins = 0;
    int32_t volume = 0;
    for (int32_t s = 0; s < t.capacity(); ++s) {
        const ConnectionEntry& e = t.entry(s);
        if (e.type != 1 || e.service_port != event_subtype::kConsoleLogin) continue;
        ++logins;
        volume += e.volume1;
        EXPECT_EQ(e.kind, 0);
        EXPECT_EQ(e.flags, connection_flags::kToBeWritten);
    }
    EXPECT_EQ(logins, 3);
    EXPECT_EQ(volume, 3);
    EXPECT_EQ(t.entry(t.Find(EventKey(0, event_subtype::kConsoleLogin))).id1, 0xFFFFFFFFu);
}

TEST(BlockCounterEvent, CountsBlocksPerEndpointPairAndRecreatesOnNewIds) {
    ConnectionTable table;
    ASSERT_TRUE(table.Init(8));
    ConnectionKey blocked{};
    blocked.address1 = 0x0101A8C0;
    blocked.address2 = 0x0202A8C0;
    blocked.kind = frame_kind::kTcp;
    blocked.service_port = 80;
    ASSERT_TRUE(CountBlock(table, blocked, 0x00010003, 0x80000009, 600));
    ASSERT_TRUE(CountBlock(table, blocked, 0x00010003, 0x80000009, 660));

    ConnectionKey key = blocked;
    key.kind = 1;
    key.service_port = event_subtype::kBlockCount;
    int32_t first;
    {
        ConnectionTable::Locked t(table);
        first = t.Find(key);
        ASSERT_GE(first, 0);
        const ConnectionEntry& e = t.entry(first);
        EXPECT_EQ(e.volume1, 2);
        EXPECT_EQ(e.type, 0);
        EXPECT_EQ(e.subtype, 0);
        EXPECT_EQ(e.last_minute, 660u);
        EXPECT_EQ(e.id1, 0x00010003u);
        EXPECT_EQ(e.id2, 0x80000009u);
        EXPECT_TRUE(e.flags & connection_flags::kToBeWritten);
    }
    // Another user on the same machine: a fresh counter under the same key.
    ASSERT_TRUE(CountBlock(table, blocked, 0x00020003, 0x80000009, 720));
    ConnectionTable::Locked t(table);
    const int32_t second = t.Find(key);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(t.entry(second).volume1, 1);
    EXPECT_EQ(t.entry(second).id1, 0x00020003u);
    EXPECT_EQ(t.entry(first).volume1, 2);
}

}  // namespace
}  // namespace engine
