#pragma once
// NetworkMapRecordset: a recordset over the table Network_Map, or over the query
// QueryNetworkMap, with one field member per column bound on first use by the column's ordinal.
// The engine's one global instance is opened with the database when the network map is enabled:
// the route tracer appends its rows to it and the daily expiry purges it. Reports read the table
// through recordsets of their own (RunQueryNetworkMap).
//
// Addresses are kept as the 32-bit value of the address with its first octet in the lowest byte
// (the network byte order of the packets, read on a little-endian machine), stored as signed Long
// values.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/storage/orbdao.h"

namespace engine {

// One row of Network_Map as it is written and read.
struct NetworkMapRow {
    uint32_t timestamp = 0;  // DBTime at which the trace started
    uint32_t from = 0;       // the previous answering hop (the local address for the first)
    uint32_t to = 0;         // this hop
    int16_t distance = 0;    // the probe's time-to-live, 1-20
    int32_t delay = 0;       // this hop's average round-trip minus the previous one's, in µs
    uint32_t source = 0;     // the monitoring machine's local address
    uint32_t dest = 0;       // the traced node

    bool operator==(const NetworkMapRow&) const = default;
};

class NetworkMapRecordset : public DaoRecordset {
public:
    // Stores one row under the recordset's lock. False (logged) when the recordset is not open or
    // a step fails; a failed row is cancelled, so the next one starts clean.
    bool AddRecord(const NetworkMapRow& row);
    // Reads the current row. Timestamp and the address columns read 0 when the value is not a
    // Long, Distance when it is not an Integer. A failed read reaches the caller as ComError.
    bool GetFields(NetworkMapRow& row);
    // Deletes the rows whose Timestamp lies before the cut-off: local midnight `days` days before
    // today (0: now). False when the recordset is not open or the database fails.
    bool Purge(int days);

    // Lets the field members bind again, to the columns of a recordset opened anew.
    void UnbindFields();

private:
    DaoField& Bound(size_t column);
    int32_t Number(size_t column, platform::dao::VarType type);

    std::mutex lock_;
    DaoField fields_[7];
};

// DefineNetworkMapFields: adds the seven columns of Network_Map in table order to the table
// definition (Timestamp with its index); stops at the first failure.
bool DefineNetworkMapFields(DaoTableDef& table_def);

// The engine's one network-map recordset.
NetworkMapRecordset& TheNetworkMapRecordset();

// Outside read-only mode creates Network_Map when it is missing; in either mode opens the global
// recordset over it (in read-only mode a missing table leaves it closed). False (logged) when a
// step fails.
bool OpenNetworkMapTable(DaoDatabase& database, bool read_only);
// Closes the global recordset and lets go of everything it held, before the database closes.
void CloseNetworkMapTable();

// RunQueryNetworkMap: runs QueryNetworkMap (creating it when missing) for the rows of
// [start, stop] from `source` to `destination` (0: any) into `result`, forward-only and
// read-only.
bool RunQueryNetworkMap(const DaoDatabase& database, uint32_t start, uint32_t stop,
                        uint32_t source, uint32_t destination, NetworkMapRecordset& result);
// The same on the engine's database.
bool RunQueryNetworkMap(uint32_t start, uint32_t stop, uint32_t source, uint32_t destination,
                        NetworkMapRecordset& result);

}  // namespace engine
