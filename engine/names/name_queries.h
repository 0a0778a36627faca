#pragma once
// The questions name discovery asks about a machine that is due: a NetBIOS node-status query
// (answered through the capture), reverse DNS, the workstation's logged-on user and an AppleTalk
// name lookup (answered through the capture too).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr size_t kNodeStatusRequestSize = 50;
inline constexpr uint16_t kNetBiosNamePort = 137;
inline constexpr uint32_t kNodeStatusWaitMs = 5000;
inline constexpr size_t kNbpLookupSize = 54;

// The NBSTAT query of the wildcard name with this transaction ID.
std::array<uint8_t, kNodeStatusRequestSize> NodeStatusRequest(uint16_t transaction);

// Sends the node-status query to `address` and waits up to 5 seconds for the parser of the
// captured reply to answer it. True when it did (the names are stored then); false on time-out,
// on the stop event, on a socket failure, and for an all-ones hardware address.
bool QueryNodeStatus(uint32_t address, const uint8_t* mac);

// The AppleTalk lookup frame from `own` to `destination` on the medium; empty on FDDI.
std::vector<uint8_t> NbpLookupFrame(int medium, const uint8_t* destination,
                                    const std::array<uint8_t, 6>& own);
// Writes the lookup when the capture source runs; true when written.
bool SendNbpLookup(const uint8_t* mac);

// The first user logged on at the workstation that is not on the Exclude User list, cut to 15
// characters; false when the workstation cannot be asked or names nobody else.
bool LoggedOnUser(std::string_view machine, std::string& user);

// Whether the questions are sent at all ([Name Discovery] Active Queries, default 1): a capture
// of another network is played with 0, so that nothing goes to the hosts it names.
void SetActiveQueries(bool on);
bool ActiveQueries();

// Asks about one due machine and stores what it learns.
void ResolvePendingAddress(uint32_t address, const uint8_t* mac, uint8_t node_flags);

}  // namespace engine
