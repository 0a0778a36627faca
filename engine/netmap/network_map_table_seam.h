#pragma once
// Where the database object meets the network map's table: when the network map is enabled, the
// open makes sure the table Network_Map exists and opens its recordset, and the daily expiry
// purges its old rows; the close lets go of the recordset before the database. The calls in force
// can be replaced (tests); the defaults are the network map's own.

#include <functional>

namespace engine {

class DaoDatabase;

struct NetworkMapTableCalls {
    // [Network Map] Enable, as read at load.
    std::function<bool()> Enabled;
    // Creates Network_Map when it is missing (not in read-only mode), appends it and opens the
    // network-map recordset; false (logged) when that fails.
    std::function<bool(DaoDatabase& database, bool read_only)> OpenNetworkMapTable;
    // Closes the network-map recordset and lets go of everything it held.
    std::function<void()> CloseNetworkMapTable;
    // NetworkMapRecordset::Purge (days): deletes the rows older than that.
    std::function<bool(int days)> Purge;
};

NetworkMapTableCalls& NetworkMapTableSeam();
NetworkMapTableCalls DefaultNetworkMapTableCalls();

}  // namespace engine
