#pragma once
// The network part of the report. The other platform's report dumped its TCP/IP registry keys or
// the output of its configuration tool; here the net layer knows the configuration, so the report
// lists every interface the system has, loopback and down ones marked: its name, index and
// flags, hardware address, addresses with their masks and default gateway.

#include <string>
#include <vector>

#include "platform/net/interfaces.h"

namespace diag {

// The lines of the interfaces, under the heading "Network Interfaces".
std::vector<std::string> NetworkSectionLines(const std::vector<platform::net::Interface>& interfaces);

// The lines of the system's interfaces (ListAllInterfaces), or the heading and the line of the
// error that kept them from being listed.
std::vector<std::string> NetworkSectionLines();

}  // namespace diag
