#pragma once
// The parsers the decoder calls on name traffic (DNS replies, DHCP messages, NetBIOS node-status
// replies, NetWare service advertisements, AppleTalk name-binding replies): each gets the payload
// as captured (its bytes lie inside the record), reads the message and stores what it names
// through NameStoreSeam.

#include <cstdint>
#include <span>

namespace engine {

// Only replies from local addresses; answers a pending node-status query from that address.
void ParseNodeStatusReply(uint32_t source, std::span<const uint8_t> message);
// Names remote sites; local addresses are not named from DNS.
void ParseDnsReply(std::span<const uint8_t> message);
void ParseDhcp(std::span<const uint8_t> message);
void ParseNbpReply(std::span<const uint8_t> payload, const uint8_t* source_hw);
void ParseSapReply(const uint8_t* source_hw, std::span<const uint8_t> payload);

}  // namespace engine
