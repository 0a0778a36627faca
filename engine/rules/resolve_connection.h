#pragma once
// ResolveConnection: gives a connection its two EndpointIDs (on a hand-over) and its blocking
// verdict. The decoder calls it for a new or changed connection, one with a URL, or one last
// resolved before the rules changed.
//
// The entry is read and written under its table's lock, but the identity look-ups and the rule
// evaluation run outside it: the identity tables take their own locks before the connection
// table's. When the slot was given to another key meanwhile, nothing is written back.

#include <cstdint>

namespace engine {

class ConnectionTable;
class PreloadCache;

// `slot` of `table`: the cache's connection table when a cache is given, else the engine's. The
// cache, when given, answers the ends' look-ups first. `url` is the requested URL of the frame,
// or null.
void ResolveConnection(ConnectionTable& table, int32_t slot, bool resolve_ids, const char* url,
                       PreloadCache* cache);

}  // namespace engine
