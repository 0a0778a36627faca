#pragma once
// Where the database object meets the network map's table: when the network map is enabled, the
// open makes sure the table Network_Map exists and opens its recordset, and the daily expiry
// purges its old rows. The calls in force can be replaced (tests, and the network map once it is
// built); until then the network map is off.

#include <functional>

namespace engine {

class DaoDatabase;

struct NetworkMapTableCalls {
    // [Network Map] Enable, as read at load.
    std::function<bool()> Enabled;
    // Creates Network_Map when it is missing (not in read-only mode), appends it and opens the
    // network-map recordset; false (logged) when that fails.
    std::function<bool(DaoDatabase& database, bool read_only)> OpenNetworkMapTable;
    // NetworkMapRecordset::Purge (days): deletes the rows older than that.
    std::function<bool(int days)> Purge;
};

NetworkMapTableCalls& NetworkMapTableSeam();
NetworkMapTableCalls DefaultNetworkMapTableCalls();

}  // namespace engine
