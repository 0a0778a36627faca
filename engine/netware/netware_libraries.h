#pragma once
// The engine's NetWare client: both libraries loaded once, at the first use (the start of the
// name-discovery thread or a notice), and kept for the life of the engine library. On a machine
// without them every NetWare step is off.

#include "platform/netware/netware_client.h"

namespace engine {

const platform::netware::NetWareClient& TheNetWareClient();

}  // namespace engine
