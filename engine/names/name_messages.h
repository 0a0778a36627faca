#pragma once
// Readers of the name traffic the decoder hands over: NetBIOS node-status replies, DNS replies,
// DHCP messages, AppleTalk name-binding replies and NetWare service advertisements. Each reads
// the bytes as captured, checks every field against the length before touching it, and answers
// what the message names; storing it is the caller's (name_parsers.cpp). Names are cut to their
// fields here, so nothing from the wire is longer than the tables take.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The longest machine or site name the identity tables keep.
inline constexpr size_t kMachineNameMax = 39;
// The longest NetBIOS name (without its suffix byte).
inline constexpr size_t kNetBiosNameMax = 15;

// ---- NetBIOS node status (UDP 137)
struct NodeStatusNames {
    std::string machine;
    std::string user;                 // empty when the table names none
    std::array<uint8_t, 6> unit_id{};  // the adapter address after the name table
};
// A successful node-status response with a machine name; `excluded` says whether a user name is
// on the Exclude User list.
std::optional<NodeStatusNames> ReadNodeStatusReply(
    std::span<const uint8_t> message, const std::function<bool(std::string_view)>& excluded);

// ---- DNS
struct DnsSiteName {
    uint32_t address = 0;  // memory form, as the answer carries it
    std::string name;      // the question's name as dotted text
};
// The A answers of a successful response, each named after the question it answers (through
// CNAME answers). Compression pointers that loop or point outside the message end the reading.
std::vector<DnsSiteName> ReadDnsReply(std::span<const uint8_t> message);

// ---- DHCP
struct DhcpHostName {
    uint32_t client_address = 0;  // memory form (the "ciaddr" field)
    std::array<uint8_t, 6> client_hw{};
    std::string host;
    uint32_t lease_seconds = 3600;
};
// A request or acknowledge that carries a host name.
std::optional<DhcpHostName> ReadDhcp(std::span<const uint8_t> message);

// ---- AppleTalk NBP
struct NbpName {
    std::string name;
    bool create = false;  // the name is a workstation's or a file server's
};
std::optional<NbpName> ReadNbpReply(std::span<const uint8_t> payload);

// ---- NetWare SAP
struct SapServer {
    uint32_t network = 0;  // memory form
    std::array<uint8_t, 6> node{};
    std::string name;
    uint16_t hops = 0;
};
// The file servers of a general service response.
std::vector<SapServer> ReadSapReply(std::span<const uint8_t> payload);

}  // namespace engine
