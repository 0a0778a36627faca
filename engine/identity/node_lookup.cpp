// Finding or creating the node of an address, a MAC address, a host name, a news group or an
// IPX end.

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/net/subnet_table.h"
#include "engine/netmap/route_trace_seam.h"
#include "engine/tables/preload_cache.h"

namespace engine {
namespace {

void LogTableFull(const char* text) { WriteLog(text); }

}  // namespace

EndpointID IdentityTables::GetNodeID(uint32_t address, const uint8_t* mac, bool create) {
    AfterLocks after;
    const EndpointID id = LookupNode(address, ToMac(mac), create, after);
    after.Run();
    return id;
}

EndpointID IdentityTables::LookupNode(uint32_t address, const MacAddress& mac, bool create,
                                      AfterLocks& after) {
    const RouteTraceCalls& tracing = RouteTraceSeam();
    const NetworkMapSwitches map = tracing.Switches();
    EndpointID id = kNoNode;
    bool trace = false;

    if (!IsLocalAddress(address)) {
        IdentityTable<RemoteRecord>::Guard guard(remote_);
        const EndpointID known = addresses_.Get(address);
        if (IsRemoteID(known)) {
            id = known;
            if (map.enable && map.map_sites)
                trace = tracing.IsRouteTraceDue(remote_.info().Get(RemoteNumber(id)).last_trace);
        } else {
            if (!create) return kNoNode;
            const uint32_t number = remote_.TakeNumber(LogTableFull);
            if (number == 0) return kNoNode;
            id = RemoteID(number);
            RemoteRecord row{};
            row.address = address;
            NodeInfo& info = remote_.info().At(number);
            info = NodeInfo{};
            AddNewNodeEvent(id);
            trace = map.map_sites;
            addresses_.Set(address, id);
            info.category = SiteCategory(address, RowName(row.name));
            remote_.Write(number, row);
            after.Refresh(id);
        }
    } else {
        IdentityTable<MachineRecord>::Guard guard(machines_);
        const bool own_network = IsOwnNetworkAddress(address);
        MachineRecord row{};
        bool row_read = false;
        if (address != 0) {
            const EndpointID known = addresses_.Get(address);
            if (MachineNumber(known) != 0) id = known;
        }
        if (id == kNoNode && own_network && !IsZeroMac(mac)) {
            const EndpointID known = macs_.Get(mac);
            if (MachineNumber(known) != 0) {
                row_read = machines_.Read(MachineNumber(known), row);
                if (address == 0 || row.ip_address == 0 || row.ip_address == address) id = known;
            }
        }

        bool changed = false;
        uint32_t number = 0;
        if (id == kNoNode) {
            // Address 0 with a zero MAC address names nothing a later lookup could find again.
            if (!create || (address == 0 && IsZeroMac(mac))) return kNoNode;
            number = machines_.TakeNumber(LogTableFull);
            if (number == 0) return kNoNode;
            id = MachineID(number);
            row = MachineRecord{};
            row.ip_address = address;
            NodeInfo& info = machines_.info().At(number);
            info = NodeInfo{};
            if (IsSubnetBroadcast(address)) {
                SetRowName(row.name, kDirectedBroadcastName);
                machines_.names().Add(RowName(row.name), number);
                info.user_query_hold = kNeverQuery;
            }
            AddNewNodeEvent(id);
            trace = map.map_locals;
            if (address != 0) addresses_.Set(address, id);
            if (own_network && !IsZeroMac(mac)) {
                macs_.Set(mac, id);
                std::copy(mac.begin(), mac.end(), row.mac);
            }
            changed = true;
        } else {
            number = MachineNumber(id);
            NodeInfo& info = machines_.info().At(number);
            if (map.enable && map.map_locals && address != 0)
                trace = tracing.IsRouteTraceDue(info.last_trace);
            const uint32_t now = GetTimeNow();
            if (info.user_query_hold != 0 && info.user_query_hold < now) info.user_query_hold = 0;
            if (own_network && (row_read || machines_.Read(number, row))) {
                if (row.ip_address == 0 && address != 0) {
                    row.ip_address = address;
                    addresses_.Set(address, id);
                    changed = true;
                }
                if (!IsZeroMac(mac) && MachineNumber(macs_.Get(mac)) != number &&
                    ToMac(row.mac) != mac) {
                    std::copy(mac.begin(), mac.end(), row.mac);
                    macs_.Set(mac, id);
                    changed = true;
                }
            }
        }
        if (changed) {
            NodeInfo& info = machines_.info().At(number);
            info.category = SiteCategory(row.ip_address, RowName(row.name));
            machines_.Write(number, row);
            info.last_change = GetTimeNow();
            after.Refresh(id);
        }
    }

    if (map.enable && trace) tracing.QueueRouteTrace(id, address, mac.data());
    return id;
}

EndpointID IdentityTables::GetNodeIDCached(uint32_t address, const uint8_t* mac,
                                           PreloadCache* cache) {
    if (cache != nullptr && address != 0) {
        const EndpointID cached = cache->Get(address);
        if (cached != kNoNode && IsRemoteID(cached) != IsLocalAddress(address)) return cached;
    }
    const EndpointID id = GetNodeID(address, mac, true);
    if (cache != nullptr && address != 0 && id != kNoNode) cache->Set(address, id);
    return id;
}

EndpointID IdentityTables::GetSiteID(std::string_view name, PreloadCache* cache) {
    const std::string_view cut = CutName(name, kNodeNameField - 1);
    if (cut.empty()) return kNoNode;
    if (cache != nullptr) {
        const EndpointID cached = cache->Get(cut);
        if (cached != kNoNode) return cached;
    }
    EndpointID id = kNoNode;
    // A dotted address is the site of that address; 255.255.255.255 does not parse and is a name.
    const std::string text(name.substr(0, name.find('\0')));
    const in_addr_t address = inet_addr(text.c_str());
    if (address != INADDR_NONE) {
        id = GetNodeIDCached(address, nullptr, cache);
    } else {
        AfterLocks after;
        id = LookupNamedSite(cut, kNameOnlyAddress, after);
        after.Run();
    }
    if (cache != nullptr && id != kNoNode) cache->Set(cut, id);
    return id;
}

EndpointID IdentityTables::GetNewsGroupID(std::string_view name) {
    const std::string_view cut = CutName(name, kNodeNameField - 1);
    if (cut.empty()) return kNoNode;
    AfterLocks after;
    const EndpointID id = LookupNamedSite(cut, kNewsGroupAddress, after);
    after.Run();
    return id;
}

EndpointID IdentityTables::LookupNamedSite(std::string_view name, uint32_t address,
                                           AfterLocks& after) {
    IdentityTable<RemoteRecord>::Guard guard(remote_);
    uint32_t number = remote_.FindByName(name);
    if (number != 0) return RemoteID(number);

    number = remote_.TakeNumber(LogTableFull);
    if (number == 0) return kNoNode;
    const EndpointID id = RemoteID(number);
    RemoteRecord row{};
    SetRowName(row.name, name);
    row.address = address;
    remote_.names().Add(RowName(row.name), number);
    NodeInfo& info = remote_.info().At(number);
    info = NodeInfo{};
    info.category = address == kNewsGroupAddress ? NewsGroupCategory(name) : SiteCategory(0, name);
    remote_.Write(number, row);
    AddNewNodeEvent(id);
    after.Refresh(id);
    return id;
}

EndpointID IdentityTables::GetIPXNodeID(const uint8_t* mac, uint32_t network) {
    const MacAddress hardware = ToMac(mac);
    EndpointID id = kNoNode;
    {
        // Looking up and creating under the one lock: two threads never make two machines of
        // one MAC address.
        IdentityTable<MachineRecord>::Guard guard(machines_);
        if (network != 0) id = ipx_.Get(network);
        if (id == kNoNode) id = macs_.Get(hardware);
        if (id != kNoNode) return id;

        const uint32_t number = machines_.TakeNumber(LogTableFull);
        if (number == 0) return kNoNode;
        id = MachineID(number);
        MachineRecord row{};
        std::copy(hardware.begin(), hardware.end(), row.mac);
        macs_.Set(hardware, id);
        NodeInfo& info = machines_.info().At(number);
        info = NodeInfo{};
        info.last_change = GetTimeNow();
        machines_.Write(number, row);
    }
    AfterLocks after;
    after.Refresh(id);
    after.Run();
    AddNewNodeEvent(id);
    return id;
}

}  // namespace engine
