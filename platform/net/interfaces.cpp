#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "platform/net/netlink_dump.h"
#include "platform/net/system_interfaces.h"

namespace platform::net::detail {
namespace {

Interface& FindOrAdd(std::vector<Interface>& list, const char* name) {
    for (Interface& i : list) {
        if (i.name == name) return i;
    }
    Interface added;
    added.name = name;
    added.index = if_nametoindex(name);
    list.push_back(added);
    return list.back();
}

struct GatewayRoute {
    uint32_t gateway = 0;
    uint32_t priority = 0;
};

// Reads the main table's IPv4 default routes: output interface index to the gateway with the
// lowest metric. A routing table that cannot be read leaves every gateway unknown.
std::map<unsigned, GatewayRoute> ReadDefaultGateways() {
    std::map<unsigned, GatewayRoute> gateways;
    rtmsg request{};
    request.rtm_family = AF_INET;
    DumpRouteNetlink(RTM_GETROUTE, request, [&](const nlmsghdr& h) {
        if (h.nlmsg_type != RTM_NEWROUTE) return;
        const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(&h));
        if (route->rtm_family != AF_INET || route->rtm_dst_len != 0 || route->rtm_table != RT_TABLE_MAIN) return;
        uint32_t gateway = 0;
        uint32_t priority = 0;
        unsigned oif = 0;
        int attr_left = static_cast<int>(RTM_PAYLOAD(&h));
        for (auto* a = RTM_RTA(route); RTA_OK(a, attr_left); a = RTA_NEXT(a, attr_left)) {
            if (a->rta_type == RTA_GATEWAY && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&gateway, RTA_DATA(a), 4);
            } else if (a->rta_type == RTA_OIF && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&oif, RTA_DATA(a), 4);
            } else if (a->rta_type == RTA_PRIORITY && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&priority, RTA_DATA(a), 4);
            }
        }
        if (gateway == 0 || oif == 0) return;
        auto found = gateways.find(oif);
        if (found == gateways.end() || priority < found->second.priority) {
            gateways[oif] = GatewayRoute{gateway, priority};
        }
    });
    return gateways;
}

}  // namespace

int ReadSystemInterfaces(std::vector<Interface>* out) {
    out->clear();
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return errno;
    for (const ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr) continue;
        Interface& i = FindOrAdd(*out, a->ifa_name);
        i.up = (a->ifa_flags & IFF_UP) != 0;
        i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        i.point_to_point = (a->ifa_flags & IFF_POINTOPOINT) != 0;
        if (a->ifa_addr == nullptr) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            Ipv4Address entry;
            entry.address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
            if (a->ifa_netmask != nullptr) {
                entry.mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
            }
            i.addresses.push_back(entry);
        } else if (a->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            if (link->sll_ifindex > 0) i.index = static_cast<unsigned>(link->sll_ifindex);
            if (link->sll_halen == 6) {
                std::memcpy(i.hardware_address.data(), link->sll_addr, 6);
                i.has_hardware_address = true;
            }
        }
    }
    freeifaddrs(all);

    const std::map<unsigned, GatewayRoute> gateways = ReadDefaultGateways();
    for (Interface& i : *out) {
        auto found = gateways.find(i.index);
        if (found != gateways.end()) i.default_gateway = found->second.gateway;
    }
    return 0;
}

}  // namespace platform::net::detail
