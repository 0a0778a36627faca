#include "engine/netmap/route_map.h"

#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/network_map_recordset.h"
#include "engine/storage/engine_database.h"

namespace engine {

namespace {

constexpr char kRouteMapSource[] = "RouteMap";
constexpr uint32_t kSiteBit = 0x80000000u;

}  // namespace

RouteMap::RouteMap()
    : node_of_([](uint32_t address) { return Identities().GetNodeID(address, nullptr, true); }) {}

void RouteMap::Clear() { routes_.clear(); }

size_t RouteMap::CountNodes(bool local) const {
    size_t count = 0;
    for (const auto& [id, route] : routes_) {
        if (((id & kSiteBit) == 0) == local) count += route.hops.size() + 1;
    }
    return count;
}

void RouteMap::CloseRoute(Collecting& collecting) {
    if (!collecting.active) return;
    collecting.active = false;
    Route& route = collecting.route;
    if (!route.hops.empty() && route.hops.back().address == route.destination) {
        route.hops.pop_back();
        route.reached = true;
    }
    // A later trace of the same node replaces the earlier one.
    routes_[node_of_(route.destination)] = std::move(route);
    route = Route{};
}

bool RouteMap::Build() { return Build(TheEngineDatabase().database()); }

bool RouteMap::Build(const DaoDatabase& database) {
    Clear();
    start_node_ = node_of_(DefaultGateway());
    NetworkMapRecordset rows;
    if (!RunQueryNetworkMap(database, 0, GetTimeNow(), 0, 0, rows)) return false;
    const bool ok = Build(rows);
    rows.Close();
    return ok;
}

bool RouteMap::Build(NetworkMapRecordset& rows) {
    Collecting collecting;
    bool ok = true;
    try {
        while (!rows.IsEOF()) {
            NetworkMapRow row;
            rows.GetFields(row);
            if (row.from == 0) row.from = row.source;
            if (row.from != 0 && row.to != 0) {
                // Rows of one trace share their Timestamp: two traces of a node that follow each
                // other in the table stay two routes, and the later one is kept.
                if (collecting.active && row.dest == collecting.route.destination &&
                    row.timestamp == collecting.timestamp) {
                    Route& route = collecting.route;
                    if (route.hops.size() < kMaxHops && row.to != route.hops.front().address)
                        route.hops.push_back(RouteHop{row.to, 0});
                } else {
                    CloseRoute(collecting);
                    collecting.active = true;
                    collecting.timestamp = row.timestamp;
                    collecting.route = Route{};
                    collecting.route.destination = row.dest;
                    collecting.route.source = row.source;
                    collecting.route.hops.push_back(RouteHop{row.to, 0});
                }
            }
            const HRESULT hr = rows.IsEmpty() ? kDaoEmptyHolder : rows->MoveNext();
            if (hr != platform::dao::kOk) {
                LogDaoError(kRouteMapSource, __LINE__, hr);
                ok = false;
                break;
            }
        }
    } catch (const ComError& e) {
        LogDaoError(kRouteMapSource, __LINE__, e.Error());
        ok = false;
    }
    CloseRoute(collecting);
    if (ok) {
        for (auto& [id, route] : routes_) {
            for (RouteHop& hop : route.hops) {
                if (hop.id == 0) hop.id = node_of_(hop.address);
            }
        }
    }
    return ok;
}

}  // namespace engine
