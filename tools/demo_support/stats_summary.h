#pragma once
// The busiest connections of the statistics file VTLDBASE.VR: its connection records (every
// record but the engine's events) summed per pair of EndpointIDs and traffic type over all time
// slices, busiest first, with the names the identity tables give the IDs.
//
// A record's volumes go with its IDs (the smaller ID first), while its frame counters go with the
// ends of the engine's connection (the end with the smaller address first), so a record may hold
// them the other way round. The summary turns them to follow the IDs: by the two ends' addresses
// where the identity tables know both, else by what each end's bytes allow (a TCP frame has at
// least kMinFrameBytes), else it keeps them as stored.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

inline constexpr std::uint64_t kMinFrameBytes = 54;  // link, IP and TCP headers at their least

struct ConnectionSummary {
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    std::uint16_t type = 0;
    std::uint16_t subtype = 0;
    std::uint64_t bytes1 = 0;  // sent by the first
    std::uint64_t bytes2 = 0;
    std::uint64_t frames1 = 0;  // sent by the first (retransmissions included)
    std::uint64_t frames2 = 0;
};

// Names of machines, users and sites by their numbers, as the identity tables hold them, and the
// addresses of machines and sites as their columns hold them (the network-order bytes read as a
// little-endian number, the order the engine gives a connection's ends).
struct IdentityNames {
    std::map<std::uint32_t, std::string> machines;
    std::map<std::uint32_t, std::string> users;
    std::map<std::uint32_t, std::string> sites;
    std::map<std::uint32_t, std::uint32_t> machine_addresses;
    std::map<std::uint32_t, std::uint32_t> site_addresses;  // 0 and 127: none known
};

// Every connection of the file, busiest (most bytes both ways) first; none when the file cannot
// be read or is not a statistics file.
std::optional<std::vector<ConnectionSummary>> SummarizeStatsFile(const std::string& path,
                                                                 const IdentityNames& names = {});

// Reads lines "machine|user|site <tab> number <tab> name" and "machine address|site address <tab>
// number <tab> column value" (what the demo's sqlite3 query of the identity tables writes); other
// lines are skipped.
IdentityNames ReadIdentityNames(const std::string& path);

// An EndpointID as the demo shows it: "USER@MACHINE", "MACHINE" or the site's name, with the
// numbers standing in for names not learned ("user 2@machine 3", "site 5").
std::string EndpointName(std::uint32_t id, const IdentityNames& names);

}  // namespace demo
