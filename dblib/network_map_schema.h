#pragma once
// The table Network_Map of VTLDBASE.MDB, one row per hop of a traced route, and its stored query
// QueryNetworkMap. The engine creates the table (or adds its missing columns) and the query when
// they are missing, from these definitions; the column positions are the ordinals the readers and
// writers use.

#include <cstddef>
#include <span>
#include <string_view>

namespace dblib {

inline constexpr char kNetworkMapTable[] = "Network_Map";
inline constexpr char kQueryNetworkMap[] = "QueryNetworkMap";

struct NetworkMapColumn {
    const char* name;
    int type;  // kDbInteger or kDbLong
    int size;  // -1: none given
    bool indexed;
};

// Every column in table order: Timestamp (indexed, not primary), From, To, Distance, Delay,
// Source, Dest.
std::span<const NetworkMapColumn> NetworkMapColumns();
inline constexpr std::size_t kNetworkMapColumnCount = 7;

// The SQL text of QueryNetworkMap. Src and Dst of 0 stand for any source and any destination.
inline constexpr std::string_view kQueryNetworkMapText =
    "PARAMETERS Start Long, Stop Long, Src Long, Dst Long;\n"
    "SELECT *\n"
    "FROM Network_Map\n"
    "WHERE (Network_Map.Timestamp Between [Start] And [Stop])\n"
    "AND \n"
    "(\n"
    "    ([Src]=0) \n"
    "    Or \n"
    "    (Network_Map.Source=[Src])\n"
    ")\n"
    "AND \n"
    "(\n"
    "    ([Dst]=0) \n"
    "    Or \n"
    "    (Network_Map.Dest=[Dst])\n"
    ")\n"
    "ORDER BY Network_Map.Timestamp, Network_Map.Dest, Network_Map.Distance;";

}  // namespace dblib
