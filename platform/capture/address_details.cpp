#include "platform/capture/address_details.h"

#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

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
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return errno;
    struct {
        nlmsghdr header;
        ifaddrmsg message;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    request.header.nlmsg_type = RTM_GETADDR;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.message.ifa_family = AF_INET;
    if (::send(fd, &request, request.header.nlmsg_len, 0) < 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }

    int result = ENOENT;
    alignas(nlmsghdr) char buffer[16384];
    for (bool done = false; !done;) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            result = got < 0 ? errno : EIO;
            break;
        }
        int left = static_cast<int>(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                result = error->error != 0 ? -error->error : EIO;
                done = true;
                break;
            }
            if (h->nlmsg_type != RTM_NEWADDR) continue;
            const auto* message = static_cast<const ifaddrmsg*>(NLMSG_DATA(h));
            if (message->ifa_family != AF_INET || message->ifa_index != iface.index) continue;
            // IFA_LOCAL is the interface's own address; IFA_ADDRESS is the peer's on a
            // point-to-point link and the own one where IFA_LOCAL is missing.
            std::uint32_t local = 0;
            std::uint32_t other = 0;
            bool have_local = false;
            std::uint32_t flags = message->ifa_flags;
            int attr_left = static_cast<int>(IFA_PAYLOAD(h));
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
            if (local == address && result == ENOENT) {
                out->permanent = (flags & IFA_F_PERMANENT) != 0;
                result = 0;
            }
        }
    }
    ::close(fd);
    return result;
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
