#pragma once
// Finding the machine's subnets when the registry names none: the networks of one adapter (the
// one `AdapterName` names, else the one holding `AdapterIP`, else the first with an address), or
// on the Windows 95 family the one network the transport reported.

#include "include/vtldata/vtldata.h"

namespace engine {

// QsnLookupSubnets: stores at most max entries, each with flag 0, from the start of out; returns
// the number found. Also sets the local address (without AdapterIP: the adapter's last address)
// and the default gateway of the adapter found.
int LookupSubnets(Subnet* out, int max);

}  // namespace engine
