#pragma once
// Where the packet decoder hands name traffic to name discovery: the parsers of DNS replies,
// DHCP messages, NetBIOS node-status replies, NetWare service advertisements and AppleTalk
// name-binding replies. Each gets the payload as captured (its bytes lie inside the record). The
// calls in force can be replaced (tests); the defaults are name discovery's parsers.

#include <cstdint>
#include <functional>
#include <span>

namespace engine {

struct NameParserCalls {
    std::function<void(std::span<const uint8_t> message)> ParseDnsReply;
    std::function<void(std::span<const uint8_t> message)> ParseDhcp;
    // The source IP address (memory form) of the reply.
    std::function<void(uint32_t source, std::span<const uint8_t> message)> ParseNodeStatusReply;
    // The 6-byte source hardware address and the IPX payload.
    std::function<void(const uint8_t* source_hw, std::span<const uint8_t> payload)> ParseSapReply;
    // The NBP payload (after the DDP header) and the 6-byte source hardware address.
    std::function<void(std::span<const uint8_t> payload, const uint8_t* source_hw)> ParseNbpReply;
};

NameParserCalls& NameParsersSeam();
NameParserCalls DefaultNameParserCalls();

}  // namespace engine
