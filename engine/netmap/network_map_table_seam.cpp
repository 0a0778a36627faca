#include "engine/netmap/network_map_table_seam.h"

namespace engine {

NetworkMapTableCalls DefaultNetworkMapTableCalls() {
    NetworkMapTableCalls calls;
    calls.Enabled = [] { return false; };
    calls.OpenNetworkMapTable = [](DaoDatabase&, bool) { return true; };
    calls.Purge = [](int) { return false; };
    return calls;
}

NetworkMapTableCalls& NetworkMapTableSeam() {
    static NetworkMapTableCalls calls = DefaultNetworkMapTableCalls();
    return calls;
}

}  // namespace engine
