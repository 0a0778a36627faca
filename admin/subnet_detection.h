#pragma once
// The machine's own networks as the Network Configuration dialog detects them, and the machine's
// interfaces as "What is my IP?" lists them. Both come from the net layer's interfaces, so the
// dialog detects what the engine would detect at its start.

#include <string>

#include "include/vtldata/vtldata.h"

namespace admin {

// The Setup key's value naming the adapter to inspect ("\Device\eth1": the part after its last
// backslash names the interface).
inline constexpr char kAdapterNameValue[] = "AdapterName";

// The address and mask pairs of the first interface that has an IPv4 address: the one that
// `AdapterName` names, or else the machine's interfaces in order (never a loopback or down one).
// The Windows 95 family takes the first pair only. Stores at most `max` entries, each with flag 0,
// and answers the number of pairs found, also when it is above `max`; 0 when nothing is found or
// the interfaces cannot be listed.
int DetectSubnets(Subnet* entries, int max);

// The machine's interfaces as text: per interface its name, hardware address, each IPv4 address
// with its mask, and the default gateway. False when the interfaces cannot be listed.
bool MachineIpConfigurationText(std::string* text);

}  // namespace admin
