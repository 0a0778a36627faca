#pragma once
// The [Network Map] settings: "Enable", "Map Locals" and "Map Sites" are read once at load;
// "Interval", the days after which a traced node is due again, on the first due test (a value of
// 0 is read again on every test). "Expire" is read with the engine's other settings.

#include <cstdint>

#include "engine/netmap/route_trace_seam.h"

namespace engine {

// LoadNetworkMapSettings: reads the three switches from the engine's settings file.
void LoadNetworkMapSettings();
// The switches in force (until the load: Enable 1, Map Locals 1, Map Sites 0).
NetworkMapSwitches CurrentNetworkMapSwitches();

// IsRouteTraceDue: whether a node whose last trace was requested at `last` (DBTime) is due
// again: last + Interval days lies before now.
bool IsRouteTraceDue(uint32_t last);

// Back to the state at load (tests).
void ForgetNetworkMapSettings();

}  // namespace engine
