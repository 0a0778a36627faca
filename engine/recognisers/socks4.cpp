#include "engine/recognisers/socks4.h"

#include <algorithm>
#include <cstring>

#include "engine/identity/identity_tables.h"

namespace engine {

namespace {

namespace cf = connection_flags;

constexpr size_t kMinimumBytes = 20;
constexpr size_t kRequestSize = 8;    // version, command, port, address
constexpr uint8_t kBufferLimit = 40;  // the count byte (bytes held plus one) stays below it
constexpr uint8_t kVersion4 = 4;

uint32_t SocksState(const ConnectionEntry& e) {
    return (e.flags & cf::kSocksStateMask) >> cf::kSocksStateShift;
}

void SetSocksState(ConnectionEntry& e, uint32_t state) {
    e.flags = (e.flags & ~cf::kSocksStateMask) | (state << cf::kSocksStateShift);
}

size_t HeldBytes(const ConnectionEntry& e) {
    const auto count = static_cast<uint8_t>(e.name[0]);
    return count == 0 ? 0 : count - 1u;
}

}  // namespace

void TrackSocks(FrameFacts& facts) {
    const ParsedFrame& f = facts.frame;
    if (f.kind != frame_kind::kTcp || !f.network_header) return;
    const auto captured = static_cast<size_t>(f.end - f.network_header);
    if (captured < kMinimumBytes) return;
    const size_t ip_header = static_cast<size_t>(f.network_header[0] & 0x0F) * 4;
    const size_t total = (static_cast<size_t>(f.network_header[2]) << 8) | f.network_header[3];
    const size_t segment = std::min(total, captured);
    if (segment < ip_header || segment - ip_header < kMinimumBytes) return;
    const uint8_t* payload_end = std::min(f.end, f.network_header + segment);
    const uint8_t* payload = f.payload;
    const size_t payload_length = payload && payload < payload_end ? static_cast<size_t>(payload_end - payload) : 0;

    uint32_t requested = 0;
    {
        FrameLock table(facts);
        ConnectionEntry* e = FrameEntry(table, facts);
        if (!e) return;
        if (f.tcp_flags() & kTcpSyn) {
            if (SocksState(*e) != 1) {
                SetSocksState(*e, 1);
                facts.socks_restart = true;
            }
        }
        if (payload_length == 0) return;
        const uint32_t state = SocksState(*e);
        if (state == 1) {
            e->flags &= ~0xFFu;
            std::memset(e->name, 0, sizeof e->name);
            if (payload[0] == kVersion4) SetSocksState(*e, 2);
        } else if (state != 2) {
            return;
        }
        if (facts.toward_server) {
            size_t held = HeldBytes(*e);
            for (size_t i = 0; i < payload_length; ++i) {
                if (payload[i] == 0 && held >= kRequestSize) break;
                if (held + 1 >= kBufferLimit) break;
                e->name[1 + held] = static_cast<char>(payload[i]);
                ++held;
                e->name[0] = static_cast<char>(held + 1);
            }
        }
        if (HeldBytes(*e) < kRequestSize) return;
        SetSocksState(*e, 3);
        const auto* request = reinterpret_cast<const uint8_t*>(e->name + 1);
        if (request[0] != kVersion4) return;
        const uint8_t command = request[1];
        const auto port = static_cast<uint16_t>((request[2] << 8) | request[3]);
        std::memcpy(&requested, request + 4, 4);
        if (facts.swapped) {
            e->flags |= cf::kNameIsEnd1;
        } else {
            e->flags &= ~cf::kNameIsEnd1;
        }
        if (command != 1 && command != 2) return;
        e->flags = (e->flags & ~0xFFFFu) | (3u << cf::kSocksStateShift) | 0x04 | cf::kReplyOk;
        e->subtype = port;
    }
    // The node is looked up outside the table's lock: the identity tables take their own.
    const EndpointID id = Identities().GetNodeID(requested, nullptr, true);
    {
        FrameLock table(facts);
        ConnectionEntry* e = FrameEntry(table, facts);
        if (!e) return;
        if (facts.swapped) {
            e->id1 = id;
        } else {
            e->id2 = id;
        }
    }
    facts.resolve = true;
}

}  // namespace engine
