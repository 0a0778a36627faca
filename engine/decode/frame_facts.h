#pragma once
// FrameFacts: what one frame tells the steps of DecodePacket after its headers, carried from the
// key and the table look-up through the recognisers, the session tracking and the dispatch to
// the resolution and the blocking step. The recognisers change the frame's own service value,
// type and subtype, may start a fresh entry for the key (moving `slot`), and leave what they
// found (a URL, a request, a wish for a hand-over) for the later steps.

#include <cstdint>
#include <optional>

#include "engine/decode/parsed_frame.h"
#include "engine/tables/connection_entry.h"
#include "engine/tables/connection_table.h"
#include "include/capture/capture_block.h"

namespace engine {

class PreloadCache;

struct FrameFacts {
    explicit FrameFacts(capture::CaptureRecord r) : record(r) {}

    capture::CaptureRecord record;  // the record in place: its timestamp and FrameLength
    ParsedFrame frame;              // where its headers lie
    uint32_t now = 0;               // DBTime of the call, and its minute
    uint32_t minute = 0;

    ConnectionKey key{};        // in order (NormalizeKey)
    bool swapped = false;       // the frame came from the key's second end
    bool toward_server = false; // the service port is the destination port
    bool src_local = false;     // IP frames: the ends in the local subnets
    bool dst_local = false;

    ConnectionTable* table = nullptr;  // the engine's or the preload cache's
    PreloadCache* cache = nullptr;
    int32_t slot = -1;                 // the entry the frame counts in
    // The decoder's lock of `table` while it holds it for the frame's steps (FrameLock).
    ConnectionTable::Locked* locked = nullptr;

    // The frame's own values: the service value starts as the key's service port, the type as
    // the kind and the subtype at 0.
    uint16_t service_value = 0;
    uint16_t app_type = 0;
    uint16_t app_subtype = 0;

    // Left by the recognisers.
    bool request = false;        // a request of the client (session start)
    bool get_request = false;    // a GET line recognised as HTTP (the block page)
    bool request_line = false;   // an HTTP or RTSP request line
    bool http_reply = false;
    char* url = nullptr;         // NUL-terminated inside the record, when one was taken
    bool hand_over = false;      // give the ends their IDs again
    bool resolve = false;        // evaluate the rules again
    int32_t stream_slot = -1;    // the stream-table entry registered for the frame
    bool socks_restart = false;  // a SOCKS connection starts over on this entry
};

// The frame's entry under the table's lock, or null when its slot no longer holds the frame's key
// (another thread reused it meanwhile).
inline ConnectionEntry* FrameEntry(ConnectionTable::Locked& table, const FrameFacts& facts) {
    if (facts.slot < 0 || facts.slot >= table.capacity()) return nullptr;
    ConnectionEntry& entry = table.entry(facts.slot);
    return ConnectionTableTraits::Matches(entry, facts.key) ? &entry : nullptr;
}

// The frame's connection table under its lock: the decoder's, which it takes once for all the
// steps of a frame that read or change the entry, or, for a step called on its own, a lock of
// the step's own for its lifetime.
class FrameLock {
  public:
    explicit FrameLock(const FrameFacts& facts) {
        if (facts.locked != nullptr) {
            locked_ = facts.locked;
        } else {
            locked_ = &own_.emplace(*facts.table);
        }
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;

    ConnectionTable::Locked& operator*() { return *locked_; }
    ConnectionTable::Locked* operator->() { return locked_; }

  private:
    std::optional<ConnectionTable::Locked> own_;
    ConnectionTable::Locked* locked_;
};

inline ConnectionEntry* FrameEntry(FrameLock& table, const FrameFacts& facts) {
    return FrameEntry(*table, facts);
}

}  // namespace engine
