#include "platform/capture/address_details.h"

#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/net/netlink_dump.h"

namespace platform::capture {

namespace {

std::mutex& ReaderLock() {
    static std::mutex lock;
    return lock;
}

AddressDetailsReader& CurrentReader() {
    static AddressDetailsReader reader;
    return reader;
}

// The kernel's IPv4 addresses of one interface, through a netlink dump.
int ReadSystemDetails(const net::Interface& iface, std::uint32_t address, AddressDetails* out) {
    bool found = false;
    ifaddrmsg request{};
    request.ifa_family = AF_INET;
    const int error = net::DumpRouteNetlink(RTM_GETADDR, request, [&](const nlmsghdr& h) {
        if (h.nlmsg_type != RTM_NEWADDR || found) return;
        const auto* message = static_cast<const ifaddrmsg*>(NLMSG_DATA(&h));
        if (message->ifa_family != AF_INET || message->ifa_index != iface.index) return;
        // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the peer's on a
        // point-to-point link and the own one where IFA_LOCAL is missing.
        std::uint32_t local = 0;
        std::uint32_t other = 0;
        bool have_local = false;
        std::uint32_t flags = message->ifa_flags;
        int attr_left = static_cast<int>(IFA_PAYLOAD(&h));
        for (auto* a = IFA_RTA(message); RTA_OK(a, attr_left); a = RTA_NEXT(a, attr_left)) {
            if (a->rta_type == IFA_LOCAL && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&local, RTA_DATA(a), 4);
                have_local = true;
            } else if (a->rta_type == IFA_ADDRESS && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&other, RTA_DATA(a), 4);
            } else if (a->rta_type == IFA_FLAGS && RTA_PAYLOAD(a) >= 4) {
                std::memcpy(&flags, RTA_DATA(a), 4);
            }
        }
        if (!have_local) local = other;
        if (local == address) {
            out->permanent = (flags & IFA_F_PERMANENT) != 0;
            found = true;
        }
    });
    if (error != 0) return error;
    return found ? 0 : ENOENT;
}

}  // namespace

int ReadAddressDetails(const net::Interface& iface, std::uint32_t address, AddressDetails* out) {
    AddressDetailsReader reader;
    {
        std::lock_guard guard(ReaderLock());
        reader = CurrentReader();
    }
    *out = AddressDetails{};
    if (reader) return reader(iface, address, out);
    return ReadSystemDetails(iface, address, out);
}

ScopedAddressDetails::ScopedAddressDetails(AddressDetailsReader reader) {
    std::lock_guard guard(ReaderLock());
    CurrentReader() = std::move(reader);
}

ScopedAddressDetails::~ScopedAddressDetails() {
    std::lock_guard guard(ReaderLock());
    CurrentReader() = nullptr;
}

}  // namespace platform::capture
