#pragma once
// What the web, news, stream and SOCKS recognisers share: case-blind matching inside the capture
// record (never past its end), starting an entry afresh under the table's lock, and stream
// registration.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/decode/frame_facts.h"

namespace engine {

inline constexpr size_t kEntryNameLength = 39;  // a name field holds 39 characters and the NUL

// True when the bytes at `at` (with `end` the record's end) begin with `text`, without case.
bool StartsWithNoCase(const uint8_t* at, const uint8_t* end, std::string_view text);

// Whether `name` (its length, without case) differs from the entry's name over that length.
bool NameDiffers(const ConnectionEntry& entry, std::string_view name);

// Takes the least recently used slot for the frame's key with the frame's current type and
// subtype; the key's index points to it from then on. Null when the table has no slots.
ConnectionEntry* StartAfresh(ConnectionTable::Locked& table, FrameFacts& facts);

// Finds or creates the stream of the connection's two addresses and makes it an active stream
// of that kind; the frame becomes a request of type 10 with that subtype.
void RegisterStream(FrameFacts& facts, uint16_t stream_kind);

inline constexpr uint16_t kStreamType = 10;

}  // namespace engine
