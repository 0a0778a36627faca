#pragma once
// The busiest connections of the statistics file VTLDBASE.VR: its connection records (every
// record but the engine's events) summed per pair of EndpointIDs and traffic type over all time
// slices, busiest first, with the names the identity tables give the IDs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct ConnectionSummary {
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    std::uint16_t type = 0;
    std::uint16_t subtype = 0;
    std::uint64_t bytes1 = 0;  // sent by the first
    std::uint64_t bytes2 = 0;
    std::uint64_t frames1 = 0;
    std::uint64_t frames2 = 0;
};

// Every connection of the file, busiest (most bytes both ways) first; none when the file cannot
// be read or is not a statistics file.
std::optional<std::vector<ConnectionSummary>> SummarizeStatsFile(const std::string& path);

// Names of machines, users and sites by their numbers, as the identity tables hold them.
struct IdentityNames {
    std::map<std::uint32_t, std::string> machines;
    std::map<std::uint32_t, std::string> users;
    std::map<std::uint32_t, std::string> sites;
};

// Reads lines "machine|user|site <tab> number <tab> name" (what the demo's sqlite3 query of the
// identity tables writes); other lines are skipped.
IdentityNames ReadIdentityNames(const std::string& path);

// An EndpointID as the demo shows it: "USER@MACHINE", "MACHINE" or the site's name, with the
// numbers standing in for names not learned ("user 2@machine 3", "site 5").
std::string EndpointName(std::uint32_t id, const IdentityNames& names);

}  // namespace demo
