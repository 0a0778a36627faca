#pragma once
// RouteMap: the routes to the traced nodes, rebuilt from Network_Map for one run of the
// network-map report. Each node keeps the route of its latest trace: the hops from the monitoring
// machine outwards, without the node itself, and whether the node answered.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {

class DaoDatabase;
class NetworkMapRecordset;

struct RouteHop {
    uint32_t address = 0;  // network byte order
    uint32_t id = 0;       // its EndpointID
};

struct Route {
    uint32_t source = 0;
    uint32_t destination = 0;
    std::vector<RouteHop> hops;  // at most 30
    bool reached = false;        // the last row of the trace was the node answering
};

class RouteMap {
public:
    static constexpr size_t kMaxHops = 30;

    // The node of an address, made when new (the identity tables' GetNodeID by default).
    using NodeOf = std::function<uint32_t(uint32_t address)>;

    RouteMap();
    explicit RouteMap(NodeOf node_of) : node_of_(std::move(node_of)) {}
    ~RouteMap() { Clear(); }
    RouteMap(const RouteMap&) = delete;
    RouteMap& operator=(const RouteMap&) = delete;

    // Fills the map from every row of Network_Map up to now, on the engine's database or on a
    // given one. False when the query cannot be run or a row cannot be read.
    bool Build();
    bool Build(const DaoDatabase& database);
    // Fills the map from an open recordset of rows in query order (Timestamp, Dest, Distance).
    bool Build(NetworkMapRecordset& rows);

    // The sum of (hop count + 1) over the routes to local nodes (local) or to remote sites.
    size_t CountNodes(bool local) const;
    void Clear();

    // Keyed by the EndpointID of the traced node, compared unsigned: local machines first.
    const std::map<uint32_t, Route>& routes() const { return routes_; }
    // The node of the default gateway that subnet detection found.
    uint32_t start_node() const { return start_node_; }

private:
    struct Collecting {
        bool active = false;
        uint32_t timestamp = 0;
        Route route;
    };
    void CloseRoute(Collecting& collecting);

    NodeOf node_of_;
    std::map<uint32_t, Route> routes_;
    uint32_t start_node_ = 0;
};

}  // namespace engine
