#include "engine/netmap/network_map_table_seam.h"

#include "engine/netmap/network_map_recordset.h"
#include "engine/netmap/network_map_settings.h"

namespace engine {

NetworkMapTableCalls DefaultNetworkMapTableCalls() {
    NetworkMapTableCalls calls;
    calls.Enabled = [] { return CurrentNetworkMapSwitches().enable; };
    calls.OpenNetworkMapTable = [](DaoDatabase& database, bool read_only) {
        return engine::OpenNetworkMapTable(database, read_only);
    };
    calls.CloseNetworkMapTable = [] { engine::CloseNetworkMapTable(); };
    calls.Purge = [](int days) { return TheNetworkMapRecordset().Purge(days); };
    return calls;
}

NetworkMapTableCalls& NetworkMapTableSeam() {
    static NetworkMapTableCalls calls = DefaultNetworkMapTableCalls();
    return calls;
}

}  // namespace engine
