#pragma once
// Engine events ride in the connection table as entries of record type 1, so that the
// statistics update writes them with the connections as StatsEvents. Each writer takes the
// table's lock for one find-or-insert and its update, and marks the entry to be written.
// Without slots (the table not allocated yet) an event is dropped and the writer returns false.

#include <cstdint>

#include "engine/tables/connection_table.h"

namespace engine {

// StatsEvent subtypes carried by event entries.
namespace event_subtype {
inline constexpr uint16_t kSkippedBlocks = 3;
inline constexpr uint16_t kBlockCount = 4;
inline constexpr uint16_t kNewNode = 5;
inline constexpr uint16_t kConsoleLogin = 6;
}  // namespace event_subtype

// The capture reader's count of capture blocks lost between two it read: the entry with the
// all-zero key (type 1, subtype 3) gains `blocks` in its first volume; it takes the least
// recently used slot when it is missing.
bool CountSkippedBlocks(ConnectionTable& table, uint32_t blocks);

// A new EndpointID: key with the engine's own hardware address as hardware address 1, the ID as
// address 1, kind 1, service port 5. A new entry holds the ID as its first ID with volume 1; an
// entry already there is only made the most recently used.
bool CountNewNode(ConnectionTable& table, const uint8_t own_hw_address[6], uint32_t id);

// A console login of `group` (0xFFFFFFFF for the database password): key zero but for service
// port 6, type 1, the group as first ID, volume 1. Every login takes a slot of its own.
bool CountConsoleLogin(ConnectionTable& table, uint32_t group);

// The decoder's block counter of a blocked connection: a copy of its (ordered) key with kind 1
// and service port 4, recreated when the IDs it holds differ from the connection's; its first
// volume counts the blocks and its minute of last activity is `minute`.
bool CountBlock(ConnectionTable& table, const ConnectionKey& blocked_key, uint32_t id1,
                uint32_t id2, uint32_t minute);

}  // namespace engine
