#pragma once
// The machine's own addresses as the engine knows them (network byte order): the local address
// (the capture source sets it first, subnet detection may replace it), the list of local addresses
// that the capture source found, the default gateway of the detected adapter (the start node of the
// route map), and the network and mask that the Windows 95 transport reported.

#include <cstdint>
#include <vector>

namespace engine {

uint32_t LocalAddress();
void SetLocalAddress(uint32_t address);

// The list of local addresses; IsOwnAddress is false for every address while it is empty.
void SetLocalAddressList(std::vector<uint32_t> addresses);
std::vector<uint32_t> LocalAddressList();
void FreeLocalAddressList();
bool IsOwnAddress(uint32_t address);

uint32_t DefaultGateway();
void SetDefaultGateway(uint32_t address);

// The network (address AND mask) and mask the Windows 95 transport reported; 0, 0 until then.
struct TransportNetwork {
    uint32_t network = 0;
    uint32_t mask = 0;
};
TransportNetwork ReportedTransportNetwork();
void SetReportedTransportNetwork(TransportNetwork network);

// Back to the state at load (tests).
void ResetLocalAddresses();

}  // namespace engine
