#pragma once
// The local address of the machine and its list of local addresses, found when the capture source
// opens (engine/net/local_addresses.h holds them).

namespace engine {

// With the registry value `AdapterIP` its address is the local address and the list stays empty.
// Otherwise the machine's own interface addresses (never loopback or down interfaces) form the
// list and the first is the local address; when there are none, the error is logged and the list
// holds the local address known so far alone. A local address still 0 is the list's first.
//
// The machine's addresses stand in for those of its host name, which on a Debian machine resolves
// to 127.0.1.1 and would make the engine its own loopback.
void FindLocalAddresses();

}  // namespace engine
