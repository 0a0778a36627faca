#include "engine/tables/engine_events.h"

#include <cstring>

namespace engine {
namespace {

constexpr uint16_t kEventType = 1;
constexpr uint16_t kBlockCounterService = 4;

// Volumes are counters that wrap past 2^31 (the statistics update then stores megabytes).
void AddToVolume1(ConnectionEntry& e, uint32_t n) {
    e.volume1 = static_cast<int32_t>(static_cast<uint32_t>(e.volume1) + n);
}

}  // namespace

bool CountSkippedBlocks(ConnectionTable& table, uint32_t blocks) {
    const ConnectionKey key{};
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key);
    if (slot < 0) return false;
    ConnectionEntry& e = t.entry(slot);
    e.type = kEventType;
    e.subtype = event_subtype::kSkippedBlocks;
    AddToVolume1(e, blocks);
    e.flags |= connection_flags::kToBeWritten;
    return true;
}

bool CountNewNode(ConnectionTable& table, const uint8_t own_hw_address[6], uint32_t id) {
    ConnectionKey key{};
    std::memcpy(key.hw_address1, own_hw_address, 6);
    key.address1 = id;
    key.kind = frame_kind::kEngineEvent;
    key.service_port = event_subtype::kNewNode;
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key);
    if (slot < 0) return false;
    if (inserted) {
        ConnectionEntry& e = t.entry(slot);
        e.type = kEventType;
        e.subtype = event_subtype::kNewNode;
        e.id1 = id;
        e.volume1 = 1;
        e.flags = connection_flags::kToBeWritten;
    }
    return true;
}

bool CountConsoleLogin(ConnectionTable& table, uint32_t group) {
    ConnectionKey key{};
    key.service_port = event_subtype::kConsoleLogin;
    ConnectionTable::Locked t(table);
    const auto [slot, inserted] = t.FindOrInsert(key, /*start_afresh=*/true);
    if (slot < 0) return false;
    ConnectionEntry& e = t.entry(slot);
    e.type = kEventType;
    e.id1 = group;
    e.volume1 = 1;
    e.flags = connection_flags::kToBeWritten;
    return true;
}

bool CountBlock(ConnectionTable& table, const ConnectionKey& blocked_key, uint32_t id1,
                uint32_t id2, uint32_t minute) {
    ConnectionKey key = blocked_key;
    key.kind = frame_kind::kEngineEvent;
    key.service_port = kBlockCounterService;
    ConnectionTable::Locked t(table);
    int32_t slot = t.Find(key);
    if (slot >= 0 && t.entry(slot).id1 == id1 && t.entry(slot).id2 == id2) {
        t.Touch(slot);
    } else {
        slot = t.Insert(key);
        if (slot < 0) return false;
        t.entry(slot).id1 = id1;
        t.entry(slot).id2 = id2;
    }
    ConnectionEntry& e = t.entry(slot);
    e.type = 0;
    e.subtype = 0;
    AddToVolume1(e, 1);
    e.last_minute = minute;
    e.flags |= connection_flags::kToBeWritten;
    return true;
}

}  // namespace engine
