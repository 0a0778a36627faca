#pragma once
// One dump of the kernel's routing tables (addresses, routes, links) through a netlink socket,
// read to its end. The interface list, the default gateways and the capture driver's address
// details all read the kernel this way.

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::net {

using NetlinkMessageVisitor = std::function<void(const nlmsghdr&)>;

// Sends a dump request of `type` (RTM_GETADDR, RTM_GETROUTE, ...) whose body is the `size` bytes
// at `body` (the family's header: ifaddrmsg, rtmsg, ...), and calls `each` with every message of
// the answer until the dump's end. 0, or an errno: of the socket, the kernel's error answer (EIO
// where it names none), or EIO when the answer ends before the dump's end. Messages read before
// an error have been visited.
int DumpRouteNetlink(std::uint16_t type, const void* body, std::size_t size, const NetlinkMessageVisitor& each);

template <typename Body>
int DumpRouteNetlink(std::uint16_t type, const Body& body, const NetlinkMessageVisitor& each) {
    return DumpRouteNetlink(type, &body, sizeof(body), each);
}

}  // namespace platform::net
